#include "host/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIRect.h"

namespace KAV::Host {

using engine::Log;

namespace {

// A drag is a real drag: down, this many moves, up, one frame each.
constexpr int kDragMoves = 8;
constexpr double kTimeEpsilon = 1e-9;

// The longest wait a script can mean: an hour of play (a longer one is a
// typing mistake, and an endless one would hang the run).
constexpr double kMaxWaitSeconds = 3600.0;
constexpr long long kMaxFrames = 216000;  // an hour at 60 frames a second

// Only finite numbers: "nan", "inf" and overflowing texts are refused.
bool ParseDouble(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseInt(std::string_view text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Join(const std::vector<std::string>& parts, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (i > from)
            out += ' ';
        out += parts[i];
    }
    return out;
}

// The first active object below `at` that the steps of `path` name, trying
// every child of a name where several share it.
engine::SceneObject* ActiveBelow(engine::SceneObject* at, std::string_view path) {
    if (path.empty())
        return at->ActiveInHierarchy() ? at : nullptr;
    const auto slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (std::size_t i = 0; i < at->ChildCount(); ++i) {
        engine::SceneObject* child = at->Child(i);
        if (child->IsDestroyed() || child->Name() != step)
            continue;
        if (engine::SceneObject* found = ActiveBelow(child, rest))
            return found;
    }
    return nullptr;
}

// What a pointer command aims at. Windows made from one template share a
// name (the dialogs under "HUDParent" are all "HUDWnd"): where the first
// object a path names is not active, an active one of the same path is
// meant, so a script can answer whichever dialog is up.
engine::SceneObject* PointerTarget(engine::Engine& engine, const std::string& path) {
    engine::SceneObject* first = engine.FindPath(path, true);
    if (!first || first->ActiveInHierarchy())
        return first;
    const auto slash = path.find('/');
    engine::SceneObject* root = engine.FindPath(path.substr(0, slash), true);
    if (!root || slash == std::string::npos)
        return first;
    engine::SceneObject* active = ActiveBelow(root, std::string_view(path).substr(slash + 1));
    return active ? active : first;
}

// A stored value as `prefs dump` and `prefs trace` write it.
std::string Shown(const engine::PrefsStore::Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    return "\"" + std::get<std::string>(value) + "\"";
}

}  // namespace

ScriptDriver::ScriptDriver(std::string fileName, std::vector<ScriptCommand> commands)
    : fileName_(std::move(fileName)), commands_(std::move(commands)) {
    // Only the texts the script's expect-log lines ask for are watched for.
    for (const ScriptCommand& command : commands_)
        if (command.verb == "expect-log" && !command.args.empty())
            log_.Watch(Join(command.args, 0));
    Log::AddSink(&log_);
    capturing_ = true;
}

ScriptDriver::~ScriptDriver() {
    if (traced_)
        traced_->SetCommitObserver(nullptr);
    StopCapturing();
}

void ScriptDriver::StopCapturing() {
    if (capturing_)
        Log::RemoveSink(&log_);
    capturing_ = false;
}

std::optional<std::vector<ScriptCommand>> ScriptDriver::Read(const std::string& path,
                                                             std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "script " + path + ":0: cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string parseError;
    int errorLine = 0;
    auto commands = ScriptCommand::Parse(text.str(), parseError, errorLine);
    if (!parseError.empty()) {
        error = "script " + path + ":" + std::to_string(errorLine) + ": " + parseError;
        return std::nullopt;
    }
    return commands;
}

void ScriptDriver::AddCommand(std::string verb, Extension handler) {
    extensions_.emplace_back(std::move(verb), std::move(handler));
}

ScriptDriver::State ScriptDriver::BeforeFrame(engine::Engine& engine) {
    if (state_ != State::Running)
        return state_;
    const engine::TimeState& clock = engine.Clock();
    // Whatever the current command waits for comes first.
    if (pointerNext_ < pointerSteps_.size()) {
        FeedPointerStep(pointerSteps_[pointerNext_++]);
        return state_;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return state_;
    }
    if (waitGameUntil_ && clock.gameTime + kTimeEpsilon < *waitGameUntil_)
        return state_;
    if (waitRealUntil_ && clock.realTime + kTimeEpsilon < *waitRealUntil_)
        return state_;
    waitGameUntil_.reset();
    waitRealUntil_.reset();
    pointerSteps_.clear();
    pointerNext_ = 0;

    while (next_ < commands_.size()) {
        const ScriptCommand& command = commands_[next_++];
        if (!Execute(command, engine)) {
            state_ = State::Failed;
            StopCapturing();
            return state_;
        }
        if (engine.QuitRequested())
            break;
        // A command that waits lets the frame run.
        if (waitFrames_ > 0 || waitGameUntil_ || waitRealUntil_ || !pointerSteps_.empty()) {
            if (!pointerSteps_.empty())
                FeedPointerStep(pointerSteps_[pointerNext_++]);
            if (waitFrames_ > 0)
                --waitFrames_;
            return state_;
        }
    }
    if (next_ >= commands_.size()) {
        state_ = State::Finished;
        // Nothing can ask the log anything any more.
        StopCapturing();
    }
    return state_;
}

bool ScriptDriver::Fail(const ScriptCommand& command, const std::string& reason) {
    failure_ = "script " + fileName_ + ":" + std::to_string(command.line) + ": " + reason;
    return false;
}

bool ScriptDriver::ParsePoint(const std::string& text, glm::vec2& out) const {
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    const std::string_view view(text);
    double x = 0, y = 0;
    if (!ParseDouble(view.substr(0, comma), x) || !ParseDouble(view.substr(comma + 1), y))
        return false;
    // A screen pixel: on the game's screen, edges included.
    if (x < 0.0 || y < 0.0 || x > engine::Screen::Width() || y > engine::Screen::Height())
        return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool ScriptDriver::ParsePosition(const std::string& text, glm::vec3& out) const {
    const auto first = text.find(',');
    const auto second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    double x = 0, y = 0, z = 0;
    if (!ParseDouble(text.substr(0, first), x) ||
        !ParseDouble(text.substr(first + 1, second - first - 1), y) ||
        !ParseDouble(text.substr(second + 1), z))
        return false;
    out = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    // A number too large for a float would turn into infinity.
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

std::string ScriptDriver::PointRule() {
    return "X,Y with 0 <= X <= " + std::to_string(engine::Screen::Width()) +
           " and 0 <= Y <= " + std::to_string(engine::Screen::Height());
}

bool ScriptDriver::PointOf(engine::Engine& engine, const std::string& path, glm::vec2& out,
                           std::string& reason) const {
    engine::SceneObject* object = PointerTarget(engine, path);
    if (!object) {
        reason = "no object at \"" + path + "\"";
        return false;
    }
    if (!object->ActiveInHierarchy()) {
        reason = "\"" + path + "\" is not active";
        return false;
    }
    if (auto* rect = object->GetComponent<engine::UIRect>()) {
        out = rect->ScreenBounds().Center();
        return true;
    }
    if (auto* sprite = object->GetComponent<engine::SpriteDisplay>()) {
        glm::vec3 min, max;
        engine::Camera* camera = engine::Camera::Main();
        if (camera && sprite->WorldBounds(min, max)) {
            const glm::vec3 screen = camera->WorldToScreen((min + max) * 0.5f);
            out = {screen.x, screen.y};
            return true;
        }
    }
    reason = "\"" + path + "\" has nothing to point at (no UI rectangle, no sprite in view)";
    return false;
}

void ScriptDriver::TraceStore(engine::PrefsStore& prefs) {
    // The line goes out once the file holds the change, so whatever a log
    // shows as written must still be there after the game is killed.
    prefs.SetCommitObserver([](std::string_view key, const engine::PrefsStore::Value* value) {
        if (value)
            Log::Info("prefs written " + std::string(key) + " = " + Shown(*value));
        else if (key.empty())
            Log::Info("prefs deleted all");
        else
            Log::Info("prefs deleted " + std::string(key));
    });
    traced_ = &prefs;
}

void ScriptDriver::QueueClick(glm::vec2 at) {
    pointerSteps_.push_back({PointerStep::Kind::Down, at});
    pointerSteps_.push_back({PointerStep::Kind::Up, at});
}

void ScriptDriver::QueueDrag(glm::vec2 from, glm::vec2 to) {
    pointerSteps_.push_back({PointerStep::Kind::Down, from});
    for (int i = 1; i <= kDragMoves; ++i) {
        const float t = static_cast<float>(i) / kDragMoves;
        pointerSteps_.push_back({PointerStep::Kind::Move, from + (to - from) * t});
    }
    pointerSteps_.push_back({PointerStep::Kind::Up, to});
}

void ScriptDriver::FeedPointerStep(const PointerStep& step) {
    // As the window's mouse does: finger 0 and mouse button 0; the input
    // state turns the moves of the mouse position into the mouse axes.
    engine::InputState& feed = engine::Input::Feed();
    feed.SetMousePosition(step.at);
    switch (step.kind) {
        case PointerStep::Kind::Down:
            feed.SetTouch(0, step.at);
            feed.SetMouseButton(0, true);
            break;
        case PointerStep::Kind::Move:
            feed.SetTouch(0, step.at);
            break;
        case PointerStep::Kind::Up:
            feed.SetTouch(0, step.at);
            feed.ReleaseTouch(0);
            feed.SetMouseButton(0, false);
            break;
    }
}

void ScriptDriver::FeedKey(const std::string& name, bool down) {
    // While a field has the keyboard a pressed key types (the mapper below
    // hands the editing keys to the field), as at the keyboard.
    if (!down || !engine::Input::Feed().TextEntry().Wanted())
        engine::Input::Feed().SetKey(name, down);
    // Through the window's key mapping too, so that scripted keys drive the
    // sticks and the character's actions as the keyboard does. The key's
    // own name is fed above already.
    const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDLK_UNKNOWN;
    keys_.Feed(event, engine::Input::Feed());
}

bool ScriptDriver::Execute(const ScriptCommand& command, engine::Engine& engine) {
    const auto& verb = command.verb;
    const auto& args = command.args;
    auto need = [&](std::size_t n) {
        if (args.size() == n)
            return true;
        Fail(command, "\"" + verb + "\" takes " + std::to_string(n) + " argument(s), got " +
                          std::to_string(args.size()));
        return false;
    };

    if (verb == "wait" || verb == "wait-real") {
        double seconds = 0;
        if (!need(1))
            return false;
        if (!ParseDouble(args[0], seconds) || seconds < 0 || seconds > kMaxWaitSeconds)
            return Fail(command, "bad seconds \"" + args[0] + "\" (a number from 0 to " +
                                     Number(kMaxWaitSeconds) + ")");
        if (verb == "wait")
            waitGameUntil_ = engine.Clock().gameTime + seconds;
        else
            waitRealUntil_ = engine.Clock().realTime + seconds;
        return true;
    }
    if (verb == "frames") {
        long long n = 0;
        if (!need(1))
            return false;
        if (!ParseInt(args[0], n) || n < 0 || n > kMaxFrames)
            return Fail(command, "bad frame count \"" + args[0] + "\" (a whole number from 0 to " +
                                     std::to_string(kMaxFrames) + ")");
        waitFrames_ = static_cast<int>(n);
        return true;
    }
    if (verb == "try") {
        if (args.empty() || args[0] == "try")
            return Fail(command, "expected \"try COMMAND ...\"");
        ScriptCommand inner{command.line, args[0], {args.begin() + 1, args.end()}};
        // What cannot be done now is left undone: a long run of random
        // input closes whatever may be open.
        if (!Execute(inner, engine))
            failure_.clear();
        return true;
    }
    if (verb == "click") {
        if (!need(1))
            return false;
        glm::vec2 at;
        std::string reason;
        if (!PointOf(engine, args[0], at, reason))
            return Fail(command, reason);
        QueueClick(at);
        return true;
    }
    if (verb == "drag") {
        if (!need(3))
            return false;
        if (args[1] != "to")
            return Fail(command, "expected \"drag UI-PATH|X,Y to UI-PATH|X,Y\"");
        glm::vec2 from, to;
        std::string reason;
        if (!ParsePoint(args[0], from) && !PointOf(engine, args[0], from, reason))
            return Fail(command, reason);
        if (!ParsePoint(args[2], to) && !PointOf(engine, args[2], to, reason))
            return Fail(command, args[2].find(',') != std::string::npos
                                     ? "bad point \"" + args[2] + "\" (" + PointRule() + ")"
                                     : reason);
        QueueDrag(from, to);
        return true;
    }
    if (verb == "press" || verb == "release") {
        if (!need(1))
            return false;
        glm::vec2 at;
        if (!ParsePoint(args[0], at))
            return Fail(command, "bad point \"" + args[0] + "\" (" + PointRule() + ")");
        pointerSteps_.push_back(
            {verb == "press" ? PointerStep::Kind::Down : PointerStep::Kind::Up, at});
        return true;
    }
    if (verb == "key") {
        if (!need(2))
            return false;
        if (args[1] != "down" && args[1] != "up")
            return Fail(command, "key state must be down or up");
        FeedKey(args[0], args[1] == "down");
        waitFrames_ = 1;
        return true;
    }
    if (verb == "focus") {
        if (!need(1))
            return false;
        if (args[0] != "lost" && args[0] != "gained")
            return Fail(command, "focus must be lost or gained");
        // As the window's focus would: what the window holds is let go of
        // by the window itself, the game hears the player is away or back.
        engine::Input::Feed().SetFocused(args[0] == "gained");
        waitFrames_ = 1;
        return true;
    }
    if (verb == "type") {
        if (!need(2))
            return false;
        engine::SceneObject* object = engine.FindPath(args[0], true);
        if (!object)
            return Fail(command, "no object at \"" + args[0] + "\"");
        auto* field = object->GetComponent<engine::TextField>();
        if (!field)
            return Fail(command, "\"" + args[0] + "\" has no text field");
        // As the player would: the field takes the keyboard first (a click
        // on it), then the text arrives as the window's text input.
        field->Focus();
        if (!field->IsFocused())
            return Fail(command, "\"" + args[0] +
                                     "\" does not take the keyboard (inactive or "
                                     "not interactable)");
        engine::Input::Feed().TextEntry().FeedText(args[1]);
        waitFrames_ = 1;
        return true;
    }
    if (verb == "prefs") {
        if (!args.empty() && args[0] == "dump") {
            if (!need(1))
                return false;
            for (const auto& [key, value] : engine.Prefs().All())
                Log::Info("prefs " + key + " = " + Shown(value));
            return true;
        }
        if (!args.empty() && args[0] == "trace") {
            if (!need(1))
                return false;
            TraceStore(engine.Prefs());
            return true;
        }
        if (args.size() >= 4 && args[0] == "set") {
            const std::string value = Join(args, 3);
            if (args[2] == "int") {
                long long n = 0;
                if (!ParseInt(value, n) || n < std::numeric_limits<int>::min() ||
                    n > std::numeric_limits<int>::max())
                    return Fail(command, "bad integer \"" + value + "\" (a whole number from " +
                                             std::to_string(std::numeric_limits<int>::min()) +
                                             " to " +
                                             std::to_string(std::numeric_limits<int>::max()) + ")");
                engine.Prefs().SetInt(args[1], static_cast<int>(n));
            } else if (args[2] == "text") {
                engine.Prefs().SetString(args[1], value);
            } else {
                return Fail(command, "prefs kind must be int or text");
            }
            return true;
        }
        return Fail(command,
                    "expected \"prefs set KEY int|text VALUE\", \"prefs dump\" or \"prefs trace\"");
    }
    if (verb == "expect-log") {
        if (args.empty())
            return Fail(command, "expect-log needs a text");
        const std::string text = Join(args, 0);
        if (!log_.Seen(text))
            return Fail(command, "the log has no line with \"" + text + "\"");
        return true;
    }
    if (verb == "expect-active") {
        if (!need(2))
            return false;
        if (args[1] != "true" && args[1] != "false")
            return Fail(command, "expected true or false");
        engine::SceneObject* object = engine.FindPath(args[0], true);
        if (!object)
            return Fail(command, "no object at \"" + args[0] + "\"");
        const bool expected = args[1] == "true";
        if (object->ActiveInHierarchy() != expected)
            return Fail(command, "\"" + args[0] + "\" is " + (expected ? "not active" : "active"));
        return true;
    }
    if (verb == "expect-position") {
        if (!need(3))
            return false;
        engine::SceneObject* object = engine.FindPath(args[0], true);
        if (!object)
            return Fail(command, "no object at \"" + args[0] + "\"");
        double tolerance = 0.0;
        glm::vec3 expected(0.0f);
        if (!ParsePosition(args[1], expected) || !ParseDouble(args[2], tolerance) ||
            !(tolerance >= 0.0))
            return Fail(command, "expected \"expect-position PATH X,Y,Z TOLERANCE\"");
        const glm::vec3 at = object->Position();
        if (glm::length(at - expected) > tolerance)
            return Fail(command, "\"" + args[0] + "\" is at " + std::to_string(at.x) + "," +
                                     std::to_string(at.y) + "," + std::to_string(at.z));
        return true;
    }
    if (verb == "expect-text") {
        if (args.size() < 2)
            return Fail(command, "expected \"expect-text UI-PATH TEXT\"");
        engine::SceneObject* object = engine.FindPath(args[0], true);
        if (!object)
            return Fail(command, "no object at \"" + args[0] + "\"");
        auto* text = object->GetComponent<engine::Text>();
        if (!text)
            return Fail(command, "\"" + args[0] + "\" has no text");
        const std::string expected = Join(args, 1);
        if (text->text != expected)
            return Fail(command, "\"" + args[0] + "\" shows \"" + text->text + "\", not \"" +
                                     expected + "\"");
        return true;
    }
    if (verb == "screenshot") {
        if (!need(1))
            return false;
        if (screenshotWriter_) {
            if (!screenshotWriter_(args[0]))
                return Fail(command, "cannot write screenshot \"" + args[0] + "\"");
            Log::Info("screenshot " + args[0] + " written");
            return true;
        }
        // Without a window there is nothing to capture; the note keeps the
        // log honest about it.
        Log::Info("screenshot " + args[0] + " skipped: no window");
        return true;
    }
    if (verb == "load-scene") {
        long long index = 0;
        if (!need(1))
            return false;
        if (!ParseInt(args[0], index) || index < 0 || index > std::numeric_limits<int>::max() ||
            !engine.Scenes().Manifest().ByIndex(static_cast<int>(index)))
            return Fail(command, "no scene with build index \"" + args[0] + "\"");
        // As the game's own ways between scenes do: loaded over the next
        // frames, with time at its normal pace again (a pause the input
        // left does not hold the next scene).
        engine.SetTimeScale(1.0);
        engine.Scenes().LoadAsync(static_cast<int>(index));
        return true;
    }
    if (verb == "quit") {
        if (!need(0))
            return false;
        engine.RequestQuit(0);
        return true;
    }
    for (const auto& [name, handler] : extensions_)
        if (name == verb) {
            const std::string error = handler(command);
            return error.empty() ? true : Fail(command, error);
        }
    return Fail(command, "unknown command \"" + verb + "\"");
}

}  // namespace KAV::Host
