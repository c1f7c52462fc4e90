// The settings file as start-up reads it.
#include "FuzzSupport.h"

#include "LineSplitter.h"
#include "SettingsReader.h"
#include "SettingsWriter.h"
#include "UserDataName.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isOneOfTheSizes(DisplaySize size)
{
    switch (size) {
    case DisplaySize::Large:
    case DisplaySize::Regular:
    case DisplaySize::Small:
        return true;
    }
    return false;
}

void checkOutcome(const SettingsOutcome &outcome)
{
    // Values are applied in the order of the lines: none without those before it.
    FUZZ_CHECK(!outcome.leftTwips || outcome.topTwips);
    FUZZ_CHECK(!outcome.displaySize || outcome.leftTwips);
    FUZZ_CHECK(!outcome.userDataName || outcome.displaySize);
    FUZZ_CHECK(!outcome.enableEditDataCheck || outcome.displaySize);

    FUZZ_CHECK(!outcome.topTwips || std::isfinite(*outcome.topTwips));
    FUZZ_CHECK(!outcome.leftTwips || std::isfinite(*outcome.leftTwips));
    FUZZ_CHECK(!outcome.displaySize || isOneOfTheSizes(*outcome.displaySize));
    if (outcome.userDataName) {
        const QString &name = *outcome.userDataName;
        // The one rule for every user data name.
        FUZZ_CHECK(UserDataName::checkName(name).isOk());
        FUZZ_CHECK(!name.contains(u'\r') && !name.contains(u'\n'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = fuzzBytes(data, size);
    const SettingsOutcome found = SettingsReader::read(bytes, [](const QString &) { return true; });
    const SettingsOutcome missing =
        SettingsReader::read(bytes, [](const QString &) { return false; });
    checkOutcome(found);
    checkOutcome(missing);
    // The look-up decides about the name and nothing else.
    FUZZ_CHECK(!missing.userDataName);
    SettingsOutcome withoutName = found;
    withoutName.userDataName.reset();
    FUZZ_CHECK(withoutName == missing);

    // What was read, written at shutdown, reads back as the same values.
    if (found.displaySize && found.enableEditDataCheck) {
        const QString name = found.userDataName.value_or(u"None"_s);
        const std::optional<QByteArray> written =
            SettingsWriter::format(*found.topTwips, *found.leftTwips, *found.displaySize, name);
        FUZZ_CHECK(written.has_value());
        FUZZ_CHECK(written->count("\r\n") == 6 && written->endsWith("\r\n"));
        FUZZ_CHECK(LineSplitter::split(*written).size() == 6);
        // "None" names no file, unless a file of that name is there.
        const SettingsOutcome again = SettingsReader::read(
            *written, [&found](const QString &looked) { return found.userDataName == looked; });
        FUZZ_CHECK(again.topTwips == found.topTwips && again.leftTwips == found.leftTwips);
        FUZZ_CHECK(again.displaySize == found.displaySize);
        FUZZ_CHECK(again.userDataName == found.userDataName);
        FUZZ_CHECK(again.enableEditDataCheck);
    }
    return 0;
}
