/*
 * Sets up the whole chain from display to framebuffer in one constructor and keeps a failure as
 * text instead of throwing, so a test checks Ok and Fault before it draws. It then calls Bind,
 * draws, calls Read to copy the picture into memory, and asks At for single pixels. At sees only
 * that copy, so drawing done after the last Read doesn't show.
 */
#pragma once

// Drawing for the host's tests: a GL 3.3 context on a hidden window of the
// test's display (see VirtualDisplay) and an off-screen target of any size
// to draw into and read back pixel by pixel.

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "host/SdlSubsystem.h"
#include "tests/support/VirtualDisplay.h"

namespace KAV::Host::testing {

class GlTarget {
public:
    GlTarget(int width, int height) : width_(width), height_(height) {
        if (!kavtest::VirtualDisplay::Ensure()) {
            fault_ = kavtest::VirtualDisplay::Fault();
            return;
        }
        video_ = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO);
        if (!video_->Ok()) {
            fault_ = "SDL video: " + video_->Fault();
            return;
        }
        // SDL applies these attributes to windows and contexts created afterwards, so they have to
        // be set before the window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // The window only carries the context. Its 64 x 64 size doesn't limit the target, which
        // has its own storage.
        window_ = SDL_CreateWindow("kav-test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) {
            fault_ = std::string("no window: ") + SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            fault_ = std::string("no GL 3.3 context: ") + SDL_GetError();
            return;
        }
        SDL_GL_MakeCurrent(window_, context_);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            fault_ = "the off-screen target is not complete";
            return;
        }
        ok_ = true;
    }
    ~GlTarget() {
        // Another target may have become current since, and GL deletes objects of the current
        // context. The context goes before its window, and video_ is released after this body,
        // once both are gone.
        if (context_ != nullptr) {
            SDL_GL_MakeCurrent(window_, context_);
            if (depth_ != 0)
                glDeleteRenderbuffers(1, &depth_);
            if (colour_ != 0)
                glDeleteRenderbuffers(1, &colour_);
            if (framebuffer_ != 0)
                glDeleteFramebuffers(1, &framebuffer_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
    }
    // A copy would delete the same GL objects and window a second time.
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Fault() const { return fault_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Makes the target the one drawing goes to.
    void Bind() const {
        SDL_GL_MakeCurrent(window_, context_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    // Reads what was drawn, for At.
    void Read() {
        pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        // Rows of four-byte pixels are already multiples of four, so this alignment adds no
        // padding and the buffer size above is exact.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    // The pixel at (x, y) from the top-left of what was read.
    Rgba At(int x, int y) const {
        // Transparent black marks a pixel outside the target or a target not yet read. Its alpha
        // of 0 sets it apart from opaque black.
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty())
            return {0, 0, 0, 0};
        // Turns the row over, since GL stores the bottom one first. In a 384 x 216 target, (0, 0)
        // is in stored row 215, at byte 215 * 384 * 4 = 330240.
        const std::uint8_t* p =
            &pixels_[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

private:
    int width_;
    int height_;
    bool ok_ = false;
    std::string fault_;
    std::unique_ptr<SdlSubsystem> video_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    std::vector<std::uint8_t> pixels_;  // rows from the bottom, as GL gives them
};

}  // namespace KAV::Host::testing
