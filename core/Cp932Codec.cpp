#include "Cp932Codec.h"

#include <QSysInfo>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// QString's own byte order, so its buffer goes to iconv and comes back without a copy.
constexpr const char *utf16Name =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

const iconv_t invalidDescriptor = reinterpret_cast<iconv_t>(-1);

// Runs the whole input through the descriptor. Returns the number of bytes written, or
// -1 on any failure (an invalid or incomplete sequence, or no room). Glibc's count of
// irreversible conversions is ignored on purpose: callers check the round trip instead.
qsizetype convert(iconv_t cd, const char *in, size_t inSize, char *out, size_t outSize)
{
    if (cd == invalidDescriptor)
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

struct Cp932Codec::State
{
    iconv_t decoder = invalidDescriptor; // CP932 to UTF-16
    iconv_t encoder = invalidDescriptor; // UTF-16 to CP932

    // Each CP932 byte gives at most one UTF-16 unit.
    bool decodeTo(QByteArrayView bytes, QString &text) const
    {
        text.resize(bytes.size());
        const qsizetype written =
            convert(decoder, bytes.data(), size_t(bytes.size()), reinterpret_cast<char *>(text.data()),
                    size_t(text.size()) * sizeof(QChar));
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

    // The text as CP932, only if decoding the bytes gives the very same text: glibc maps
    // some characters one way only (U+00A5 to 0x5C) or drops them (tag characters).
    bool encodeExactly(QStringView text, QByteArray &bytes) const
    {
        QString back;
        return encodeTo(text, bytes) && decodeTo(bytes, back) && back == text;
    }

    // The text of the bytes, only if it encodes back to the very same bytes: of the
    // duplicate NEC and IBM codes only one form comes back from an encoding.
    bool decodeExactly(QByteArrayView bytes, QString &text) const
    {
        QByteArray back;
        return decodeTo(bytes, text) && encodeTo(text, back) && back == bytes;
    }
};

Cp932Codec::Cp932Codec()
    : m_state(new State)
{
    m_state->decoder = iconv_open(utf16Name, "CP932");
    m_state->encoder = iconv_open("CP932", utf16Name);
    if (m_state->decoder == invalidDescriptor || m_state->encoder == invalidDescriptor)
        qWarning("Cp932Codec: iconv cannot convert CP932 (errno %d)", errno);
}

Cp932Codec::~Cp932Codec()
{
    if (m_state->decoder != invalidDescriptor)
        iconv_close(m_state->decoder);
    if (m_state->encoder != invalidDescriptor)
        iconv_close(m_state->encoder);
    delete m_state;
}

QString Cp932Codec::decode(QByteArrayView bytes)
{
    QString text;
    if (bytes.isEmpty() || m_state->decodeExactly(bytes, text))
        return text;
    text.clear();
    text.reserve(bytes.size());
    decodeInParts(bytes, text);
    return text;
}

void Cp932Codec::decodeInParts(QByteArrayView bytes, QString &text)
{
    // Character by character costs two conversions per character, too slow for a long
    // line with one bad byte in it. So a long piece is cut in two, and a half that
    // decodes exactly is taken whole. A byte below 0x40 is never the second byte of a
    // character, so a cut before one reads both sides as the whole would be read.
    constexpr qsizetype shortPiece = 64;
    if (bytes.size() > shortPiece) {
        const qsizetype middle = bytes.size() / 2;
        qsizetype cut = -1;
        for (qsizetype i = middle; i < bytes.size() && cut < 0; ++i) {
            if (uchar(bytes[i]) < 0x40)
                cut = i;
        }
        for (qsizetype i = middle - 1; i > 0 && cut < 0; --i) {
            if (uchar(bytes[i]) < 0x40)
                cut = i;
        }
        if (cut > 0) {
            QString part;
            for (const QByteArrayView half : {bytes.first(cut), bytes.sliced(cut)}) {
                if (m_state->decodeExactly(half, part))
                    text += part;
                else
                    decodeInParts(half, text);
            }
            return;
        }
    }

    // Character by character, so only the bytes that would not come back become escapes.
    QString one;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar b = uchar(bytes[i]);
        const qsizetype length = isLeadByte(b) ? 2 : 1;
        if (i + length <= bytes.size() && m_state->decodeExactly(bytes.sliced(i, length), one)) {
            text += one;
            i += length;
            continue;
        }
        // Bytes below 0x80 are ASCII in CP932 and only end up here when iconv is unusable.
        text += b >= 0x80 ? QChar(char16_t(0xDC00 + b)) : QChar(char16_t(b));
        ++i;
    }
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
