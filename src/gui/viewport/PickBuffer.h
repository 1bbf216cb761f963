#pragma once
// The id buffer of GPU picking: the viewport draws every part with its index + 1 into this
// unsigned-integer texture at the window's device size, reads one texel back to pick, and its
// outline pass reads the same texture to draw the selection's silhouette.
// No GL header here: GL names are plain 32-bit values. Every call needs the GL context current.
#include <cstdint>

class PickBuffer {
public:
    // Makes the buffer w × h device pixels (at least 1 × 1), keeping it when it already is; an
    // incomplete framebuffer is logged and released (Ready() false).
    void Ensure(int w, int h);
    void Release();
    bool Ready() const { return framebuffer_ != 0; }

    // Binds the buffer for drawing ids: its full viewport, ids cleared to 0, depth cleared and
    // tested, no blending.
    void BeginIds();
    // The id at a device pixel (origin top-left), 0 for none; the buffer is left bound.
    std::uint32_t IdAt(int x, int yFromTop) const;
    // Whether a device pixel (origin top-left) lies inside the buffer.
    bool Contains(int x, int yFromTop) const;

    std::uint32_t Texture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::uint32_t framebuffer_ = 0, texture_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};
