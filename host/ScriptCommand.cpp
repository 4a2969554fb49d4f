/*
 * Turns script text into commands one line at a time, numbering skipped lines too so that errors
 * point at the right place.
 */
#include "host/ScriptCommand.h"

#include <sstream>

namespace KAV::Host {
namespace {

// A quote only switches the mode and does not end a token, so a"b c"d yields the single token ab
// cd. It also marks a token as begun, which is how "" yields an empty argument.
bool Tokenize(const std::string& line, std::vector<std::string>& out) {
    std::string token;
    bool inQuotes = false;
    bool hasToken = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            hasToken = true;
        } else if (!inQuotes && (c == ' ' || c == '\t' || c == '\r')) {
            if (hasToken)
                out.push_back(token);
            token.clear();
            hasToken = false;
        } else {
            token += c;
            hasToken = true;
        }
    }
    if (hasToken)
        out.push_back(token);
    return !inQuotes;
}

}  // namespace

std::vector<ScriptCommand> ScriptCommand::Parse(const std::string& text, std::string& error,
                                                int& errorLine) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::vector<std::string> tokens;
        if (!Tokenize(line.substr(first), tokens)) {
            error = "unclosed quote";
            errorLine = number;
            // Commands already parsed from earlier lines are dropped as well.
            return {};
        }
        ScriptCommand command;
        command.line = number;
        // There is at least one token here, because the text passed to Tokenize starts with a
        // non-blank character.
        command.verb = tokens.front();
        command.args.assign(tokens.begin() + 1, tokens.end());
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace KAV::Host
