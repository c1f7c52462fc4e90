// The line reader under both text files: bytes split into lines, each decoded from CP932.
#include "FuzzSupport.h"

#include "Cp932Codec.h"
#include "LineSplitter.h"

namespace {

bool holdsLineEnd(QStringView text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

qsizetype countLineEnds(QByteArrayView bytes)
{
    return bytes.count('\r') + bytes.count('\n');
}

qsizetype countLineEnds(QStringView text)
{
    return text.count(u'\r') + text.count(u'\n');
}

bool isLeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

QChar escapeOf(uchar b)
{
    return b >= 0x80 ? QChar(char16_t(0xDC00 + b)) : QChar(char16_t(b));
}

// How decoding is defined, one character at a time: a lead byte and the next as one
// character if those two decode, else the byte alone as its escape; after an escaped
// lead byte, a duplicate code (one written back otherwise) as two escapes. The codec's
// faster ways must come to the same.
QString decodeByCharacter(Cp932Codec &codec, QByteArrayView bytes)
{
    auto isDuplicate = [&](QByteArrayView pair) {
        const QString one = codec.decode(pair);
        return one.size() == 1 && !Cp932Codec::containsEscape(one)
            && codec.encode(one) != pair.toByteArray();
    };
    QString text;
    qsizetype i = 0;
    bool afterEscapedLead = false;
    while (i < bytes.size()) {
        const uchar b = uchar(bytes[i]);
        const qsizetype length = isLeadByte(b) ? 2 : 1;
        if (i + length <= bytes.size()) {
            const QByteArrayView code = bytes.sliced(i, length);
            if (afterEscapedLead && length == 2 && isDuplicate(code)) {
                text += escapeOf(b);
                text += escapeOf(uchar(bytes[i + 1]));
                afterEscapedLead = isLeadByte(uchar(bytes[i + 1]));
                i += 2;
                continue;
            }
            const QString one = codec.decode(code);
            if (!Cp932Codec::containsEscape(one)) {
                text += one;
                i += length;
                afterEscapedLead = false;
                continue;
            }
        }
        text += escapeOf(b);
        afterEscapedLead = isLeadByte(b);
        ++i;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Cp932Codec codec;
    const QByteArrayView bytes = fuzzBytes(data, size);
    const QList<QByteArrayView> lines = LineSplitter::split(bytes);

    // The lines, each followed by one line end (CR LF, CR or LF; the last one may lack
    // it), are the input again: nothing lost, nothing seen twice.
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        FUZZ_CHECK(line.data() == bytes.data() + at);
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
        at += line.size();
        if (at == bytes.size()) {
            FUZZ_CHECK(i == lines.size() - 1);
            break;
        }
        FUZZ_CHECK(bytes[at] == '\r' || bytes[at] == '\n');
        at += bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
    }
    FUZZ_CHECK(at == bytes.size());
    FUZZ_CHECK(LineSplitter::endsInsideLine(bytes)
               == (!bytes.isEmpty() && bytes.back() != '\r' && bytes.back() != '\n'));

    // The same lines with their line ends, as the user data file keeps them.
    const QList<LineSplitter::Line> spans = LineSplitter::lines(bytes);
    FUZZ_CHECK(spans.size() == lines.size());
    for (qsizetype i = 0; i < spans.size(); ++i) {
        FUZZ_CHECK(bytes.sliced(spans[i].start, spans[i].size) == lines[i]);
        FUZZ_CHECK(spans[i].endSize > 0 || spans[i].end() == bytes.size());
        FUZZ_CHECK(i + 1 == spans.size() ? spans[i].end() == bytes.size()
                                         : spans[i].end() == spans[i + 1].start);
    }

    // Every line decodes to text without a line end that writes back as bytes that read
    // the same (the very bytes, but where a duplicate code is written with its other code).
    for (const QByteArrayView line : lines) {
        const QString text = codec.decode(line);
        FUZZ_CHECK(!holdsLineEnd(text));
        const std::optional<QByteArray> back = codec.encode(text, Cp932Codec::Escapes::Allow);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(back->size() == line.size());
        FUZZ_CHECK(codec.decode(*back) == text);
        if (!Cp932Codec::containsEscape(text))
            FUZZ_CHECK(codec.encode(text, Cp932Codec::Escapes::Refuse) == back);
    }

    // Decoding many lines at once keeps their line ends where they were and makes none
    // of other bytes, so the text can be split after decoding.
    const QString whole = codec.decode(bytes);
    // The reference is slow; the inputs of a megabyte are there for the codec's speed.
    if (bytes.size() <= 65536)
        FUZZ_CHECK(whole == decodeByCharacter(codec, bytes));
    FUZZ_CHECK(countLineEnds(whole) == countLineEnds(bytes));
    const std::optional<QByteArray> back = codec.encode(whole, Cp932Codec::Escapes::Allow);
    FUZZ_CHECK(back.has_value() && codec.decode(*back) == whole);
    return 0;
}
