#pragma once

// Qt's own texts (the buttons of message boxes, the file dialog's labels and commands) in
// Japanese. The whole interface is Japanese, so the translation is loaded whatever the
// locale says.
namespace QtTranslation {

// False when this system has no Japanese translation of Qt; Qt's texts stay English
// then, except where the program sets them itself.
bool install();

} // namespace QtTranslation
