#include "CommandLine.h"

#include "Version.h"

#include <cstdlib>
#include <cstring>

namespace {

// The options QGuiApplication, QApplication and the X11 and Wayland plugins take, less
// their leading dash (Qt takes one dash or two), and whether each takes the next
// argument as its value.
struct QtOption {
    const char *name;
    bool takesValue;
};
constexpr QtOption QtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"qmljsdebugger", true},
    {"session", true},         {"display", true},
    {"geometry", true},        {"name", true},
    {"title", true},           {"visual", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},           {"testability", false},
};

const QtOption *qtOption(const char *name)
{
    for (const QtOption &option : QtOptions) {
        if (std::strcmp(name, option.name) == 0)
            return &option;
    }
    return nullptr;
}

bool environmentSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

} // namespace

CommandLine CommandLine::parse(int argc, const char *const *argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            line.m_action = Action::Help;
            return line;
        }
        if (std::strcmp(argument, "--version") == 0) {
            line.m_action = Action::Version;
            return line;
        }
        if (argument[0] != '-' || argument[1] == '\0') {
            line.m_action = Action::Refuse;
            line.m_refused = argument;
            return line;
        }
        const char *name = argument + (argument[1] == '-' ? 2 : 1);
        // -style=fusion and the like carry their value in the argument.
        const char *equals = std::strchr(name, '=');
        const QByteArray bare = equals ? QByteArray(name, equals - name) : QByteArray(name);
        const QtOption *option = qtOption(bare.constData());
        if (!option) {
            line.m_action = Action::Refuse;
            line.m_refused = argument;
            return line;
        }
        if (bare == "platform" || bare == "display")
            line.m_platformGiven = true;
        if (option->takesValue && !equals) {
            // Qt ignores a last option without its value, and so does the program.
            if (i + 1 < argc)
                ++i;
        }
    }
    return line;
}

bool CommandLine::displayGiven() const
{
    return m_platformGiven || environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY")
        || environmentSet("QT_QPA_PLATFORM");
}

QByteArray CommandLine::usage()
{
    return "Usage: kaopita [--help] [--version] [Qt options]\n"
           "A kaomoji picker: pick an emoticon and it is on the clipboard.\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "\n"
           "Qt's own options work as in every Qt program, such as -display DISPLAY\n"
           "and -platform NAME (-platform offscreen runs without a display).\n"
           "Where the settings and user data files are: see the help text (Help menu).\n";
}

QByteArray CommandLine::versionText()
{
    QByteArray text("kaopita ");
    text.append(Version::Text).append('\n');
    return text;
}
