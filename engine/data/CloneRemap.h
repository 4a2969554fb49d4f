#pragma once

namespace engine {

class CloneMap;
struct ValueType;

// Points the references of freshly instantiated copies that lead into the
// copied tree at the copies, through the registered fields of each copied
// component: object and component references, lists and records holding
// them, and the targets and object arguments of editor-bound events.
// References outside the tree, and fields nobody registered, stay as copied.
class CloneRemap {
public:
    // Engine::Instantiate's clone fix-up.
    static void Apply(const CloneMap& clones);

private:
    static void Remap(const ValueType& type, void* slot, const CloneMap& clones);
};

}  // namespace engine
