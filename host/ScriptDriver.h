#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/LogWatch.h"
#include "host/ScriptCommand.h"
#include "host/SdlInputMapper.h"

namespace engine {
class Engine;
class PrefsStore;
class SceneObject;
}  // namespace engine

namespace KAV::Host {

// Plays a script of commands against the running game, one frame at a time:
// time, clicks and drags on UI paths, keys, the store, and expectations on
// the log and the UI. How end-to-end tests and bug reports replay a session;
// the commands are listed in docs/scripting.md.
class ScriptDriver {
public:
    enum class State { Running, Finished, Failed };

    // Commands a later layer adds (the platform layer's answers, say). The
    // handler returns "" on success or the failure text.
    using Extension = std::function<std::string(const ScriptCommand&)>;

    ScriptDriver(std::string fileName, std::vector<ScriptCommand> commands);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Reads and parses a script file; none (with `error` set) when it cannot.
    static std::optional<std::vector<ScriptCommand>> Read(const std::string& path,
                                                          std::string& error);

    void AddCommand(std::string verb, Extension handler);
    // How `screenshot FILE` writes a picture; without one (headless) the
    // command only leaves a note in the log.
    void SetScreenshotWriter(std::function<bool(const std::string&)> writer) {
        screenshotWriter_ = std::move(writer);
    }

    // Runs commands until one has to wait for frames. Call before each frame.
    State BeforeFrame(engine::Engine& engine);
    // True while the log is watched for expect-log: until the script ends.
    bool Capturing() const { return capturing_; }
    // "script FILE:LINE: reason" once the run has failed.
    const std::string& Failure() const { return failure_; }

private:
    struct PointerStep {
        enum class Kind { Down, Move, Up } kind;
        glm::vec2 at;
    };

    bool Execute(const ScriptCommand& command, engine::Engine& engine);
    bool Fail(const ScriptCommand& command, const std::string& reason);
    bool ParsePoint(const std::string& text, glm::vec2& out) const;
    bool ParsePosition(const std::string& text, glm::vec3& out) const;
    static std::string PointRule();
    void StopCapturing();
    // The screen point at the centre of what a path names (UI element or
    // world object); false with `reason` set when it cannot be pointed at.
    bool PointOf(engine::Engine& engine, const std::string& path, glm::vec2& out,
                 std::string& reason) const;
    // `prefs trace`: from now on every change the store commits is logged.
    void TraceStore(engine::PrefsStore& prefs);
    void QueueClick(glm::vec2 at);
    void QueueDrag(glm::vec2 from, glm::vec2 to);
    void FeedPointerStep(const PointerStep& step);
    void FeedKey(const std::string& name, bool down);

    std::string fileName_;
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    std::vector<std::pair<std::string, Extension>> extensions_;
    // What expect-log can still ask for, from the first line on; the log is
    // only watched while the script runs.
    LogWatch log_;
    bool capturing_ = false;
    std::function<bool(const std::string&)> screenshotWriter_;
    std::string failure_;
    engine::PrefsStore* traced_ = nullptr;
    State state_ = State::Running;

    // What the current command still waits for.
    std::optional<double> waitGameUntil_;
    std::optional<double> waitRealUntil_;
    int waitFrames_ = 0;
    std::vector<PointerStep> pointerSteps_;
    // Scripted keys go through the window's mapping (sticks, actions).
    SdlInputMapper keys_;
    std::size_t pointerNext_ = 0;
};

}  // namespace KAV::Host
