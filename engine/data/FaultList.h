#pragma once

#include <string>
#include <vector>

namespace engine {

// One thing wrong with a data file: where (the file and a JSON pointer into
// it, "/objects/2/components/0/fields/waitTime") and why.
struct Fault {
    std::string file;
    std::string pointer;  // "" for the document as a whole
    std::string reason;

    // "Scenes/Start.json: /objects/0/name: expected a text, found 3"
    std::string Text() const;
};

// Every fault found while reading one or more files. Readers carry on after
// a fault so that one pass reports everything wrong with a file.
class FaultList {
public:
    void Add(std::string file, std::string pointer, std::string reason);
    bool Empty() const { return faults_.empty(); }
    std::size_t Size() const { return faults_.size(); }
    const std::vector<Fault>& All() const { return faults_; }
    // Writes each fault as an error line.
    void Log() const;

private:
    std::vector<Fault> faults_;
};

}  // namespace engine
