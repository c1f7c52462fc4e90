#pragma once

#include <QColor>

// The program's own colours, set explicitly so that they show the same under every
// widget style.
namespace Colours {
// The background of the main window and the small dialogs.
inline constexpr QColor Window(0xFF, 0xC0, 0x80);
// Captions the system draws on the window colour: black, as light themes draw them, so
// that they read on it under a dark theme too.
inline constexpr QColor CaptionOnWindow(0x00, 0x00, 0x00);
// The lavender buttons: their face, their thin border, and the border while pressed in.
inline constexpr QColor ButtonFace(0xC0, 0xC0, 0xFF);
inline constexpr QColor ButtonBorder(0x70, 0x70, 0xA0);
inline constexpr QColor ButtonSunken(0x40, 0x40, 0x70);
// The prompts of the small dialogs.
inline constexpr QColor Prompt(0x00, 0x00, 0xFF);
}
