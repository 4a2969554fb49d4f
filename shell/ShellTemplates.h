#pragma once

#include <array>
#include <string_view>

namespace KAV {

// The templates the shell opens by fixed resource path, with the component
// type its root must carry ("" when any root will do). The asset check
// reports any of them missing.
struct ShellTemplates {
    struct Entry {
        std::string_view path;
        std::string_view rootType;
    };
    static constexpr std::array<Entry, 8> kFixed{{
        {"UI/Main_UI", "Main_UI"},
        {"UI/Game_UI", "Game_UI"},
        {"UI/Pause_UI", "Pause_UI"},
        {"UI/End_UI", "End_UI"},
        {"UI/LoadingUI", "LoadingUI"},
        {"UI/Wnd/PromptWnd", "PromptWnd"},
        {"UI/Wnd/HUDWnd", "HUDWnd"},
        {"UI/Wnd/HUDParent", ""},
    }};
};

}  // namespace KAV
