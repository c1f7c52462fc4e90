#include "Cp932Codec.h"

#include <QSysInfo>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// QString's own byte order, so its buffer goes to iconv and comes back without a copy.
constexpr const char *Utf16Name =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// iconv_open's failure value, as its manual gives it.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
const iconv_t InvalidDescriptor = reinterpret_cast<iconv_t>(-1);

// Runs the whole input through the descriptor. Returns the number of bytes written, or
// -1 on any failure (an invalid or incomplete sequence, or no room). Glibc's count of
// irreversible conversions is ignored on purpose: callers check the round trip instead.
qsizetype convert(iconv_t cd, const char *in, size_t inSize, char *out, size_t outSize)
{
    if (cd == InvalidDescriptor)
        return -1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *inPtr = const_cast<char *>(in);
    char *outPtr = out;
    size_t inLeft = inSize;
    size_t outLeft = outSize;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return -1;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        return -1;
    return qsizetype(outSize - outLeft);
}

// A CP932 lead byte: the character takes this byte and the next.
bool isLeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

struct Cp932Codec::State {
    iconv_t decoder = InvalidDescriptor; // CP932 to UTF-16
    iconv_t encoder = InvalidDescriptor; // UTF-16 to CP932

    // Each CP932 byte gives at most one UTF-16 unit.
    bool decodeTo(QByteArrayView bytes, QString &text) const
    {
        text.resize(bytes.size());
        const qsizetype written =
            convert(decoder, bytes.data(), size_t(bytes.size()),
                    reinterpret_cast<char *>(text.data()), size_t(text.size()) * sizeof(QChar));
        if (written < 0 || written % qsizetype(sizeof(QChar)) != 0)
            return false;
        text.resize(written / qsizetype(sizeof(QChar)));
        return true;
    }

    // Each UTF-16 unit gives at most two CP932 bytes.
    bool encodeTo(QStringView text, QByteArray &bytes) const
    {
        bytes.resize(text.size() * 2);
        const qsizetype written =
            convert(encoder, reinterpret_cast<const char *>(text.utf16()),
                    size_t(text.size()) * sizeof(QChar), bytes.data(), size_t(bytes.size()));
        if (written < 0)
            return false;
        bytes.resize(written);
        return true;
    }

    // A two-byte code of a character that is written back with another code.
    bool isDuplicateCode(QByteArrayView pair) const
    {
        QString one;
        QByteArray back;
        return decodeTo(pair, one) && one.size() == 1 && encodeTo(one, back) && back != pair;
    }

    // The text as CP932, only if decoding the bytes gives the very same text: glibc maps
    // some characters one way only (U+00A5 to 0x5C) or drops them (tag characters).
    bool encodeExactly(QStringView text, QByteArray &bytes) const
    {
        QString back;
        return encodeTo(text, bytes) && decodeTo(bytes, back) && back == text;
    }
};

Cp932Codec::Cp932Codec()
    : m_state(std::make_unique<State>())
{
    m_state->decoder = iconv_open(Utf16Name, "CP932");
    m_state->encoder = iconv_open("CP932", Utf16Name);
    if (m_state->decoder == InvalidDescriptor || m_state->encoder == InvalidDescriptor)
        qWarning("Cp932Codec: iconv cannot convert CP932 (errno %d)", errno);
}

Cp932Codec::~Cp932Codec()
{
    if (m_state->decoder != InvalidDescriptor)
        iconv_close(m_state->decoder);
    if (m_state->encoder != InvalidDescriptor)
        iconv_close(m_state->encoder);
}

QString Cp932Codec::decode(QByteArrayView bytes)
{
    // Each CP932 byte gives at most one UTF-16 unit, so the text never outgrows the bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    char *const out = reinterpret_cast<char *>(text.data());
    size_t outLeft = size_t(text.size()) * sizeof(QChar);
    char *outPtr = out;
    char *inPtr = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    auto putEscape = [&](uchar b) {
        // Bytes below 0x80 are ASCII in CP932 and only end up here when iconv is unusable.
        const char16_t unit = b >= 0x80 ? char16_t(0xDC00 + b) : char16_t(b);
        std::memcpy(outPtr, &unit, sizeof unit);
        outPtr += sizeof unit;
        outLeft -= sizeof unit;
    };
    if (m_state->decoder == InvalidDescriptor) {
        for (const char c : bytes)
            putEscape(uchar(c));
    } else {
        iconv(m_state->decoder, nullptr, nullptr, nullptr, nullptr);
        // One call for the whole text while it is all characters. Where iconv stops, the
        // byte there starts no character (an undefined byte, a lead byte without a valid
        // second byte): it becomes its escape, and decoding goes on right after it, so a
        // broken lead byte never takes a CR or LF with it.
        while (inLeft > 0) {
            if (iconv(m_state->decoder, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1))
                break;
            if (errno == E2BIG)
                break; // not possible by the count above
            uchar escaped = uchar(*inPtr);
            putEscape(escaped);
            ++inPtr;
            --inLeft;
            // Written back, an escaped lead byte is followed by what comes after it; a
            // duplicate code there would be written as its other code, which could pair
            // with the lead byte. So such a code stays as escapes too, and the escapes
            // always write back as the bytes they stand for.
            while (isLeadByte(escaped) && inLeft >= 2 && isLeadByte(uchar(*inPtr))
                   && m_state->isDuplicateCode(QByteArrayView(inPtr, 2))) {
                putEscape(uchar(inPtr[0]));
                escaped = uchar(inPtr[1]);
                putEscape(escaped);
                inPtr += 2;
                inLeft -= 2;
            }
            iconv(m_state->decoder, nullptr, nullptr, nullptr, nullptr);
        }
    }
    text.resize(qsizetype(outPtr - out) / qsizetype(sizeof(QChar)));
    return text;
}

QString Cp932Codec::withTwins(QStringView text)
{
    QString result = text.toString();
    for (QChar &c : result) {
        switch (c.unicode()) {
        case 0x301C:
            c = QChar(char16_t(0xFF5E));
            break; // wave dash: fullwidth tilde
        case 0x2212:
            c = QChar(char16_t(0xFF0D));
            break; // minus sign: fullwidth hyphen-minus
        case 0x2016:
            c = QChar(char16_t(0x2225));
            break; // double vertical line: parallel to
        case 0x2014:
            c = QChar(char16_t(0x2015));
            break; // em dash: horizontal bar
        default:
            break;
        }
    }
    return result;
}

std::optional<QByteArray> Cp932Codec::encode(QStringView text, Escapes escapes)
{
    QByteArray result;
    result.reserve(text.size() * 2);
    QByteArray part;
    qsizetype start = 0;
    auto encodeRun = [&](qsizetype end) {
        if (end == start)
            return true;
        if (!m_state->encodeExactly(text.sliced(start, end - start), part))
            return false;
        result += part;
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscape(text[i]))
            continue;
        if (escapes == Escapes::Refuse || !encodeRun(i))
            return std::nullopt;
        result += char(text[i].unicode() - 0xDC00);
        start = i + 1;
    }
    if (!encodeRun(text.size()))
        return std::nullopt;
    return result;
}

bool Cp932Codec::containsEscape(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isEscape(c); });
}
