/*
 * Collects faults in the order they are found and formats each as file, pointer and reason, with
 * "(document)" standing in for an empty pointer.
 */
#include "engine/data/FaultList.h"

#include "engine/core/Log.h"

namespace engine {

std::string Fault::Text() const {
    return file + ": " + (pointer.empty() ? std::string("(document)") : pointer) + ": " + reason;
}

void FaultList::Add(std::string file, std::string pointer, std::string reason) {
    faults_.push_back({std::move(file), std::move(pointer), std::move(reason)});
}

void FaultList::Log() const {
    for (const Fault& f : faults_)
        engine::Log::Error(f.Text());
}

}  // namespace engine
