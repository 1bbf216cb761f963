/*
 * Keeps an offscreen framebuffer with one unsigned integer per pixel, so a pointer position can be
 * turned into the id drawn there. Ensure must come first to match the size, then BeginIds binds
 * and clears it for the id drawing, and IdAt reads one pixel back. Id 0 means that nothing was
 * hit.
 */
#include "viewport/PickBuffer.h"

#include <wx/log.h>

#include "platform/gl/GLFunctions.h"

void PickBuffer::Release() {
    if (glDeleteRenderbuffers) {
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        if (texture_) glDeleteTextures(1, &texture_);
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    }
    depth_ = texture_ = framebuffer_ = 0;
    width_ = height_ = 0;
}

void PickBuffer::Ensure(int w, int h) {
    // A width or height of 0 or less becomes 1, so the textures never get an empty size.
    if (w < 2) w = 1;
    if (h < 2) h = 1;
    if (framebuffer_ && width_ == w && height_ == h) return;
    Release();
    // Stored after Release, which resets both to 0.
    width_ = w;
    height_ = h;

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, w, h, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
    // Integer textures cannot be filtered linearly; the default minifying filter would also expect
    // mipmaps, which are not created here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        wxLogError("Picking FBO incomplete (status=0x%X).", static_cast<unsigned>(status));
        // Resets the names and the size, so the next Ensure tries again even at the same size.
        Release();
    }
}

void PickBuffer::BeginIds() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    const GLuint zero[4] = {0, 0, 0, 0};
    // An integer colour buffer needs this call, as glClear is not defined for it.
    glClearBufferuiv(GL_COLOR, 0, zero);
    // glClear leaves depth untouched while depth writes are masked off, so they are enabled first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

bool PickBuffer::Contains(int x, int yFromTop) const {
    return x >= 0 && yFromTop >= 0 && x < width_ && yFromTop < height_;
}

std::uint32_t PickBuffer::IdAt(int x, int yFromTop) const {
    // Positions outside the buffer give the same 0 as the background. Inside, the row is flipped:
    // with a height of 600, yFromTop 0 reads row 599 and yFromTop 599 reads row 0.
    if (!Ready() || !Contains(x, yFromTop)) return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    GLuint value = 0;
    // GL rows start at the bottom.
    glReadPixels(x, height_ - yFromTop - 1, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, &value);
    return value;
}
