#pragma once
// The bits per pixel of the primary screen, for code on threads that must not touch Qt's
// screen objects (GStreamer's streaming threads). The user-interface thread publishes the
// value; readers on any thread get the last one published.

// The value last published; 32 when none was (a process without a screen).
int ScreenBitsPerPixel();
// Any thread may publish; a value of 0 or less forgets the published one.
void PublishScreenBitsPerPixel(int bitsPerPixel);

// Bits per pixel of a screen of the given colour depth: X11 reports a depth of 24 for
// 32-bit pixels.
int BitsPerPixelOfScreenDepth(int depth);
// Publishes the primary screen's bits per pixel. User-interface thread only; false when the
// application has no screen (nothing is published then).
bool PublishPrimaryScreenBitsPerPixel();
