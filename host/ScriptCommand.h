#pragma once

#include <string>
#include <vector>

namespace KAV::Host {

// One line of a script: the verb and its arguments. Arguments are separated
// by spaces; double quotes keep spaces inside one ("Panel/ReGame Button").
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;

    // Splits a script text into commands, skipping blank lines and '#'
    // comments. A line with an unclosed quote stops parsing: `error` gets
    // the reason and `errorLine` its line number.
    static std::vector<ScriptCommand> Parse(const std::string& text, std::string& error,
                                            int& errorLine);
    static std::vector<ScriptCommand> Parse(const std::string& text, std::string& error) {
        int errorLine = 0;
        return Parse(text, error, errorLine);
    }
};

}  // namespace KAV::Host
