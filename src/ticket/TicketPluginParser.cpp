// SPDX-License-Identifier: MIT
#include "ticket/TicketPluginParser.h"

#include "core/RkError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <map>

namespace {

// Being noreturn matters: callers go on to use an optional right after a failed test has called
// this.
[[noreturn]] void refuse(const QString &what)
{
    throw RkError(RkError::InvalidPropertyValue, what);
}

// The message is put in last, so a percent sign that came from the file is not taken for a
// placeholder.
[[noreturn]] void refuseAt(int line, const QString &what)
{
    refuse(QStringLiteral("%1行目: %2").arg(line).arg(what));
}

// A key of [info], the member it fills and its inclusive range. The pointer to member lets one
// routine read every key, so a new key needs just a new table row.
struct InfoKey
{
    const char16_t *name;
    int32_t PlgInfo::*field;
    int32_t min, max;
};

// Every key but Spare must be given.
constexpr InfoKey InfoKeys[] = {
    {u"PrevWidth", &PlgInfo::PrevWidth, TicketPluginParser::MinTicketSide,
     TicketPluginParser::MaxTicketWidth},
    {u"PrevHeight", &PlgInfo::PrevHeight, TicketPluginParser::MinTicketSide,
     TicketPluginParser::MaxTicketHeight},
    {u"CanDate", &PlgInfo::CanDate, 0, 1},
    {u"CanTime", &PlgInfo::CanTime, 0, 1},
    {u"CanKeitoNo", &PlgInfo::CanKeitoNo, 0, 1},
    {u"CanChimei", &PlgInfo::CanChimei, 0, 1},
    {u"CanBarcode", &PlgInfo::CanBarcode, 0, 1},
    {u"BarcodeCount", &PlgInfo::BarcodeCount, 0, TicketPluginParser::MaxBarcodes},
    {u"KeitoMax", &PlgInfo::KeitoMax, 0, 999999999},
    {u"BarcodeKeitoMode", &PlgInfo::BarcodeKeitoMode, 0, 1},
    {u"StopMin", &PlgInfo::StopMin, 0, 32767},
    {u"StopMax", &PlgInfo::StopMax, 0, 32767},
    {u"CorpSwitch", &PlgInfo::CorpSwitch, 0, TicketPluginParser::MaxCompanies},
    {u"Spare", &PlgInfo::Spare, INT32_MIN, INT32_MAX},
};

// None holds only until the first header; no header leads back to it.
enum class Section
{
    None,
    Info,
    Remarks,
    Companies,
    Ticket
};

// Names must match exactly: [Info] and [ ticket ] are unknown.
std::optional<Section> sectionNamed(QStringView name)
{
    if (name == u"info")
        return Section::Info;
    if (name == u"remarks")
        return Section::Remarks;
    if (name == u"companies")
        return Section::Companies;
    if (name == u"ticket")
        return Section::Ticket;
    return std::nullopt;
}

// "[name]" on a line of its own, or nothing.
std::optional<QString> headerName(const QString &trimmed)
{
    // The least size is a bracket pair with one character inside, so "[]" is an ordinary line.
    if (trimmed.size() < 3 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return std::nullopt;
    return trimmed.mid(1, trimmed.size() - 2);
}

bool isSkipped(const QString &trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(u'#');
}

// Whole decimal number in a range; nothing else (no sign tricks, no hex, no spaces).
std::optional<int64_t> number(QStringView text, int64_t min, int64_t max)
{
    // Ten digits cover the whole int32_t range and cannot overflow the 64-bit conversion below.
    // Leading zeros pass, so 007 is 7, while +7 is refused.
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,10}$"));
    if (!re.match(text.toString()).hasMatch())
        return std::nullopt;
    const int64_t v = text.toLongLong();
    if (v < min || v > max)
        return std::nullopt;
    return v;
}

// One element line: a kind, then key=value attributes and at most one bare quoted text.
struct ElementLine
{
    QString kind;
    std::map<QString, QString> attributes;
    // Optional, so that an empty text "" differs from no text at all.
    std::optional<QString> content;
};

// Called with i on the opening quote and returns with i just past the closing one. A backslash may
// stand only before a quote or another backslash; any other use, or one at the end of the line, is
// refused.
QString readQuoted(const QString &line, qsizetype &i, int lineNo)
{
    QString out;
    for (++i; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            ++i;
            return out;
        }
        if (c == u'\\') {
            if (i + 1 >= line.size() || (line[i + 1] != u'"' && line[i + 1] != u'\\'))
                refuseAt(lineNo, QStringLiteral("「\\」の後は「\"」か「\\」だけです"));
            out += line[++i];
            continue;
        }
        out += c;
    }
    refuseAt(lineNo, QStringLiteral("「\"」が閉じていません"));
}

// Splits a line such as: text rect=0,0,80,20 bold=1 "A B". That gives the kind text, two
// attributes and the content A B. Nothing is judged here beyond the form; Attributes and the
// element parsers check names and values.
ElementLine tokenize(const QString &line, int lineNo)
{
    ElementLine e;
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < line.size() && line[i].isSpace())
            ++i;
    };
    skipSpace();
    while (i < line.size() && !line[i].isSpace())
        e.kind += line[i++];
    // Spaces are skipped before each test of the end, so trailing spaces do not start an empty
    // token.
    for (skipSpace(); i < line.size(); skipSpace()) {
        // A quote at the start of a token opens the bare text; after an equals sign it opens a
        // value, which may then hold spaces.
        if (line[i] == u'"') {
            if (e.content)
                refuseAt(lineNo, QStringLiteral("文字列は一つだけ書けます"));
            e.content = readQuoted(line, i, lineNo);
            if (i < line.size() && !line[i].isSpace())
                refuseAt(lineNo, QStringLiteral("「\"」の後に空白がありません"));
            continue;
        }
        QString key;
        // The key also stops at a space, so "size = 12" is refused: the equals sign must follow
        // the name directly.
        while (i < line.size() && line[i] != u'=' && !line[i].isSpace())
            key += line[i++];
        if (i >= line.size() || line[i] != u'=' || key.isEmpty())
            refuseAt(lineNo, QStringLiteral("「%1」は 名前=値 の形ではありません").arg(key));
        ++i;
        QString value;
        if (i < line.size() && line[i] == u'"') {
            value = readQuoted(line, i, lineNo);
            if (i < line.size() && !line[i].isSpace())
                refuseAt(lineNo, QStringLiteral("「\"」の後に空白がありません"));
        } else {
            // An unquoted value runs to the next space and may be empty; whether an empty one is
            // allowed is left to whoever takes the attribute.
            while (i < line.size() && !line[i].isSpace())
                value += line[i++];
        }
        // emplace() leaves an existing key alone and says so, which is how a repeated attribute is
        // found.
        if (!e.attributes.emplace(key, value).second)
            refuseAt(lineNo, QStringLiteral("属性「%1」が二度あります").arg(key));
    }
    return e;
}

// Takes the attributes of one element and checks each against the ticket.
class Attributes
{
public:
    // Keeps a reference to the line and empties its attribute map step by step, so the line must
    // outlive this object.
    Attributes(ElementLine &line, int lineNo, QSize ticket)
        : m_line(line), m_lineNo(lineNo), m_ticket(ticket)
    {
    }

    // Removes what it returns. What is still in the map at the end was not asked for, and finish()
    // relies on that. The value is copied first, since erasing destroys it.
    std::optional<QString> take(const QString &key)
    {
        const auto it = m_line.attributes.find(key);
        if (it == m_line.attributes.end())
            return std::nullopt;
        QString v = it->second;
        m_line.attributes.erase(it);
        return v;
    }

    QString required(const QString &key)
    {
        auto v = take(key);
        if (!v)
            fail(QStringLiteral("属性「%1」がありません").arg(key));
        return *v;
    }

    // The fallback stands for a missing attribute only; a value that is present but malformed or
    // out of range is refused, not replaced.
    int integer(const QString &key, int fallback, int min, int max)
    {
        const auto v = take(key);
        if (!v)
            return fallback;
        const auto n = number(*v, min, max);
        if (!n)
            fail(QStringLiteral("%1 は %2 から %3 の整数です").arg(key).arg(min).arg(max));
        return int(*n);
    }

    bool flag(const QString &key) { return integer(key, 0, 0, 1) == 1; }

    // x,y,w,h inside the ticket, w and h at least 1.
    QRect rect()
    {
        const QStringList parts = required(QStringLiteral("rect")).split(u',');
        std::optional<int64_t> n[4];
        // Parts are read only when there are exactly four. The limit here merely bounds the
        // numbers; the fit to the ticket is tested below on the sums.
        for (int k = 0; k < 4 && parts.size() == 4; ++k)
            n[k] = number(parts[k], 0, 1 << 16);
        if (parts.size() != 4 || !n[0] || !n[1] || !n[2] || !n[3] || *n[2] < 1 || *n[3] < 1)
            fail(QStringLiteral("rect は x,y,幅,高さ の四つの整数です"));
        // On a ticket 100 wide, x 10 with width 90 just fits and width 91 is refused.
        if (*n[0] + *n[2] > m_ticket.width() || *n[1] + *n[3] > m_ticket.height())
            fail(QStringLiteral("rect が券の外に出ています"));
        return QRect(int(*n[0]), int(*n[1]), int(*n[2]), int(*n[3]));
    }

    // x,y with 0 <= x <= width, 0 <= y <= height.
    QPoint point(const QString &key)
    {
        const QStringList parts = required(key).split(u',');
        std::optional<int64_t> x, y;
        if (parts.size() == 2) {
            // The far edge itself is allowed, unlike for the start of a rect, which needs at least
            // one pixel of room after it.
            x = number(parts[0], 0, m_ticket.width());
            y = number(parts[1], 0, m_ticket.height());
        }
        if (!x || !y)
            fail(QStringLiteral("%1 は券の中の x,y です").arg(key));
        return QPoint(int(*x), int(*y));
    }

    std::optional<TicketRgb> color(const QString &key)
    {
        static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const auto v = take(key);
        if (!v)
            return std::nullopt;
        // Six hex digits are certain after this, so the conversion below cannot fail: #FF8000
        // gives 0xFF8000.
        if (!re.match(*v).hasMatch())
            fail(QStringLiteral("%1 は #RRGGBB の形です").arg(key));
        return TicketRgb(v->mid(1).toUInt(nullptr, 16));
    }

    template <typename T>
    T choice(const QString &key, T fallback,
             std::initializer_list<std::pair<const char16_t *, T>> options)
    {
        const auto v = take(key);
        if (!v)
            return fallback;
        // Compared exactly, capitals included. A value that is not listed is refused rather than
        // taken as the fallback.
        for (const auto &[name, value] : options) {
            if (*v == QStringView(name))
                return value;
        }
        fail(QStringLiteral("%1 の値「%2」は使えません").arg(key, *v));
    }

    TicketTemplate content()
    {
        if (!m_line.content)
            fail(QStringLiteral("印字する文字列がありません"));
        // An error of the template knows nothing of the file, so its description is thrown again
        // with the line number in front.
        try {
            return TicketTemplate::parse(*m_line.content);
        } catch (const RkError &e) {
            fail(e.description());
        }
    }

    // Must come after the element parser has taken everything it knows; whatever is left is a
    // misspelt or misplaced attribute. With several left, the first in map order is named.
    void finish()
    {
        if (!m_line.attributes.empty())
            fail(QStringLiteral("不明な属性「%1」です").arg(m_line.attributes.begin()->first));
    }

    void noContent()
    {
        if (m_line.content)
            fail(QStringLiteral("%1 に文字列は書けません").arg(m_line.kind));
    }

    // Being noreturn lets the methods above use their optionals without a further test.
    [[noreturn]] void fail(const QString &what) const { refuseAt(m_lineNo, what); }

private:
    ElementLine &m_line;
    int m_lineNo;
    QSize m_ticket;
};

TicketText parseText(Attributes &a)
{
    TicketText t;
    t.rect = a.rect();
    t.family = a.choice<QString>(QStringLiteral("font"), QStringLiteral("ＭＳ ゴシック"),
                                 {{u"gothic", QStringLiteral("ＭＳ ゴシック")},
                                  {u"mincho", QStringLiteral("ＭＳ 明朝")},
                                  {u"pgothic", QStringLiteral("ＭＳ Ｐゴシック")}});
    t.pixelSize = a.integer(QStringLiteral("size"), 12, 4, 160);
    t.bold = a.flag(QStringLiteral("bold"));
    // The two directions are read apart and joined below, so giving one of them keeps the default
    // of the other.
    const Qt::Alignment h = a.choice<Qt::Alignment>(
        QStringLiteral("align"), Qt::AlignLeft,
        {{u"left", Qt::AlignLeft}, {u"center", Qt::AlignHCenter}, {u"right", Qt::AlignRight}});
    const Qt::Alignment v = a.choice<Qt::Alignment>(
        QStringLiteral("valign"), Qt::AlignVCenter,
        {{u"top", Qt::AlignTop}, {u"center", Qt::AlignVCenter}, {u"bottom", Qt::AlignBottom}});
    t.align = h | v;
    t.color = a.color(QStringLiteral("color")).value_or(0x000000);
    t.content = a.content();
    return t;
}

TicketBox parseBox(Attributes &a)
{
    TicketBox b;
    b.rect = a.rect();
    b.line = a.integer(QStringLiteral("line"), 1, 0, 20);
    b.color = a.color(QStringLiteral("color")).value_or(0x000000);
    // Stays empty without the attribute, which is not the same as a black fill.
    b.fill = a.color(QStringLiteral("fill"));
    a.noContent();
    return b;
}

TicketRule parseRule(Attributes &a)
{
    TicketRule r;
    r.from = a.point(QStringLiteral("from"));
    r.to = a.point(QStringLiteral("to"));
    // One shared coordinate is enough: 10,5 to 60,5 passes as horizontal, 10,5 to 60,6 is refused.
    if (r.from.x() != r.to.x() && r.from.y() != r.to.y())
        a.fail(QStringLiteral("罫線は縦か横だけです"));
    r.width = a.integer(QStringLiteral("width"), 1, 1, 20);
    r.dashed = a.flag(QStringLiteral("dash"));
    r.color = a.color(QStringLiteral("color")).value_or(0x000000);
    a.noContent();
    return r;
}

TicketBarcode parseBarcode(Attributes &a)
{
    using S = BarcodeEncoder::Symbology;
    TicketBarcode b;
    // Has no default, unlike the other choices: the symbology decides which attributes and
    // characters are accepted further down.
    const QString type = a.required(QStringLiteral("type"));
    if (type == u"nw7")
        b.symbology = S::Nw7;
    else if (type == u"itf")
        b.symbology = S::Itf;
    else
        a.fail(QStringLiteral("バーコードの type は nw7 か itf です"));
    b.rect = a.rect();
    b.module = a.integer(QStringLiteral("module"), 1, 1, 4);
    b.wide = a.integer(QStringLiteral("wide"), 3, 2, 3);
    // start and stop are taken for NW-7 alone. On an ITF code they stay in the map, and finish()
    // refuses them as unknown.
    if (b.symbology == S::Nw7) {
        const auto guard = [&](const QString &key) {
            const auto v = a.take(key);
            if (!v)
                return QChar(u'A');
            if (v->size() != 1 || !BarcodeEncoder::isNw7Guard(v->at(0)))
                a.fail(QStringLiteral("%1 は A, B, C, D のどれかです").arg(key));
            return v->at(0);
        };
        b.guardStart = guard(QStringLiteral("start"));
        b.guardStop = guard(QStringLiteral("stop"));
    }
    b.color = a.color(QStringLiteral("color")).value_or(0x000000);
    b.content = a.content();

    // Only numbers of a fixed width go into a code, so its size is known here.
    QString sample;
    // Builds a message of the final length with zeros for the numbers: a keito field of width 4
    // adds 0000. A field without a width is refused, since its length would change from ticket to
    // ticket.
    for (const TicketTemplate::Piece &p : b.content.pieces()) {
        using F = TicketTemplate::Field;
        if (!p.field) {
            sample += p.literal;
        } else if ((p.field == F::Keito || p.field == F::Seiri || p.field == F::Stop) &&
                   p.width > 0) {
            sample += QString(p.width, u'0');
        } else {
            a.fail(QStringLiteral("バーコードに入れられるのは桁数付きの keito, seiri, stop です"));
        }
    }
    // Catches here what would otherwise fail while printing, such as ITF fields of 3 and 2 digits,
    // which make an odd total of 5.
    if (!BarcodeEncoder::canEncode(b.symbology, sample))
        a.fail(b.symbology == S::Itf ? QStringLiteral("ITF は偶数桁の数字だけです")
                                     : QStringLiteral("NW-7 に使えるのは数字と - $ : / . + です"));
    // Zeros can stand for all numbers because every digit has two wide elements in both
    // symbologies. Four ITF digits with wide 3 take 4 + 4 * 9 + 5 = 45 units, 65 with both quiet
    // zones; module 2 then needs 130 pixels.
    const int units = BarcodeEncoder::width(BarcodeEncoder::encode(b.symbology, sample, b.wide,
                                                                   b.guardStart, b.guardStop)) +
                      2 * BarcodeEncoder::QuietZone;
    if (units * b.module > b.rect.width())
        a.fail(QStringLiteral("バーコードが rect に収まりません（余白込みで幅 %1 必要）")
                   .arg(units * b.module));
    if (b.rect.height() < 8)
        a.fail(QStringLiteral("バーコードの高さは 8 以上にしてください"));
    return b;
}

// The largest number of that many digits: 3 gives 999. Ten digits exceed int32_t, so the result
// stops at INT32_MAX.
int digitsMax(int width)
{
    int64_t m = 1;
    for (int i = 0; i < width; ++i)
        m *= 10;
    return int(std::min<int64_t>(m - 1, INT32_MAX));
}

// The declarations must say what the drawing does.
void checkDeclarations(const TicketPlugin &p)
{
    using F = TicketTemplate::Field;
    const PlgInfo &info = p.info;
    // Looks at text elements only; a number that appears just in a barcode does not count as
    // printed.
    const auto printed = [&](F field) {
        for (const TicketElement &e : p.elements) {
            if (const auto *t = std::get_if<TicketText>(&e); t && t->content.uses(field))
                return true;
        }
        return false;
    };
    const std::pair<const char16_t *, std::pair<int32_t, F>> prints[] = {
        {u"CanDate", {info.CanDate, F::Date}},
        {u"CanTime", {info.CanTime, F::Time}},
        {u"CanKeitoNo", {info.CanKeitoNo, F::Keito}},
        {u"CanChimei", {info.CanChimei, F::Chimei}},
    };
    // Works in both directions: a field declared but not printed is refused, and so is one printed
    // but not declared.
    for (const auto &[name, decl] : prints) {
        if ((decl.first == 1) != printed(decl.second))
            refuse(QStringLiteral("%1 が印字の内容と合いません").arg(QStringView(name)));
    }

    int barcodes = 0;
    for (const TicketElement &e : p.elements) {
        const auto *b = std::get_if<TicketBarcode>(&e);
        if (!b)
            continue;
        ++barcodes;
        // The highest number must fit the digits reserved for it: a keito field of width 3 allows
        // a KeitoMax from 1 to 999. Literal pieces have no field and match neither test.
        for (const TicketTemplate::Piece &piece : b->content.pieces()) {
            if (piece.field == F::Keito &&
                (info.KeitoMax < 1 || info.KeitoMax > digitsMax(piece.width)))
                refuse(QStringLiteral("KeitoMax がバーコードの系統番号の桁数と合いません"));
            if (piece.field == F::Stop && info.StopMax > digitsMax(piece.width))
                refuse(QStringLiteral("StopMax がバーコードの停留所の桁数と合いません"));
        }
    }
    // The flag and the count must both agree with the drawing, so neither can stand in for the
    // other.
    if ((info.CanBarcode == 1) != (barcodes > 0) || info.BarcodeCount != barcodes)
        refuse(QStringLiteral("CanBarcode と BarcodeCount がバーコードの数と合いません"));
    if (info.StopMin > info.StopMax)
        refuse(QStringLiteral("StopMin が StopMax より大きくなっています"));

    const int names = int(p.companies.size());
    // A CorpSwitch above 0 must equal the number of names exactly; 0 allows one name or none.
    if (info.CorpSwitch > 0 ? names != info.CorpSwitch : names > 1)
        refuse(QStringLiteral("CorpSwitch と社名の数が合いません"));
    if (names == 0 && printed(F::Corp))
        refuse(QStringLiteral("社名を印字するのに [companies] がありません"));
}

// The map is not const because [] adds a missing key as false, which is just what the test needs.
void checkInfoComplete(std::map<QString, bool> &given)
{
    for (const InfoKey &k : InfoKeys) {
        if (QStringView(k.name) != u"Spare" && !given[QString::fromUtf16(k.name)])
            refuse(QStringLiteral("[info] にキー「%1」がありません").arg(QStringView(k.name)));
    }
}

QString decodeUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Tested on the raw bytes, so a binary file gets this message rather than one about a control
    // character on some line.
    if (bytes.contains('\0'))
        refuse(QStringLiteral("テキストファイルではありません"));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Must be a QString, not auto: decode() converts only when its result becomes a string, and
    // hasError() has nothing to report before that.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        refuse(QStringLiteral("UTF-8 として読めません"));
    return text;
}

const InfoKey *infoKeyNamed(QStringView name)
{
    for (const InfoKey &k : InfoKeys) {
        if (name == QStringView(k.name))
            return &k;
    }
    return nullptr;
}

// Length and characters, before the line means anything.
void checkCharacters(int lineNo, const QString &line)
{
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    if (line.size() > TicketPluginParser::MaxLineLength)
        refuseAt(lineNo, QStringLiteral("行が長すぎます"));
    for (QChar c : line) {
        if (c.category() == QChar::Other_Control && c != u'\t')
            refuseAt(lineNo, QStringLiteral("制御文字があります"));
    }
}

// The remarks as written, without the blank lines around them.
QString remarksText(QStringList lines)
{
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

// Takes the lines of one file in order; what a line means depends on the section it is in.
class PluginReader
{
public:
    // The order is fixed: characters are checked before any meaning is read, the magic line comes
    // before all else, and a header is tried before the body of the current section.
    void readLine(int lineNo, QString line)
    {
        // Files with Windows line ends leave this behind after the split at newlines, and the
        // check below would refuse it as a control character.
        if (line.endsWith(u'\r'))
            line.chop(1);
        checkCharacters(lineNo, line);
        const QString trimmed = line.trimmed();
        if (!m_seenMagic)
            readMagic(lineNo, trimmed);
        else if (!enterSection(lineNo, trimmed))
            readBody(lineNo, line, trimmed);
    }

    // To be called once, after the last line, since it moves the plug-in out. The declarations can
    // only be compared here, when all elements and names are known.
    TicketPlugin finish()
    {
        if (!m_seenMagic)
            refuse(QStringLiteral("整理券プラグインではありません"));
        // Demanding both also proves that [info] is complete: it must come first, and its keys are
        // checked when the next section opens.
        if (!m_seen[Section::Info] || !m_seen[Section::Ticket])
            refuse(QStringLiteral("[info] と [ticket] の節が要ります"));
        m_plugin.remarks = remarksText(m_remarks);
        if (m_plugin.remarks.size() > TicketPluginParser::MaxRemarksLength)
            refuse(QStringLiteral("特記事項が長すぎます"));
        checkDeclarations(m_plugin);
        return std::move(m_plugin);
    }

private:
    // Blank lines and lines with # may come first. A right name with another number, such as RK4SP
    // 2, gets the message about the version instead of the one about a foreign file.
    void readMagic(int lineNo, const QString &trimmed)
    {
        if (isSkipped(trimmed))
            return;
        if (!trimmed.startsWith(QStringLiteral("RK4SP ")))
            refuseAt(lineNo, QStringLiteral("整理券プラグインではありません（先頭行は RK4SP 1）"));
        if (trimmed != QStringLiteral("RK4SP 1"))
            refuseAt(lineNo, QStringLiteral("この版の整理券プラグインには対応していません"));
        m_seenMagic = true;
    }

    // Whether the line opens a section. In the remarks, brackets that name no section are text.
    bool enterSection(int lineNo, const QString &trimmed)
    {
        const auto name = headerName(trimmed);
        if (!name)
            return false;
        const auto next = sectionNamed(*name);
        // Only unknown names pass as text in the remarks. A line [ticket] there ends them, and
        // [info] is refused as a repeat.
        if (!next && m_section == Section::Remarks)
            return false;
        if (!next)
            refuseAt(lineNo, QStringLiteral("不明な節「[%1]」です").arg(*name));
        if (m_seen[*next])
            refuseAt(lineNo, QStringLiteral("節「[%1]」が二度あります").arg(*name));
        if (m_section == Section::None && *next != Section::Info)
            refuseAt(lineNo, QStringLiteral("最初の節は [info] です"));
        // The ticket's size must be known before anything is placed on it.
        if (m_section == Section::Info)
            checkInfoComplete(m_infoGiven);
        m_seen[*next] = true;
        m_section = *next;
        return true;
    }

    void readBody(int lineNo, const QString &line, const QString &trimmed)
    {
        // The remarks keep every line, blank ones and those that start with # too.
        if (m_section == Section::Remarks) {
            m_remarks << line;
            return;
        }
        // Applies to company names as well, so a name cannot start with #.
        if (isSkipped(trimmed))
            return;
        switch (m_section) {
        case Section::None:
            refuseAt(lineNo, QStringLiteral("節の外に書かれています"));
        case Section::Info:
            readInfo(lineNo, trimmed);
            break;
        case Section::Companies:
            readCompany(lineNo, trimmed);
            break;
        case Section::Ticket:
            readElement(lineNo, line);
            break;
        case Section::Remarks:
            break;
        }
    }

    void readInfo(int lineNo, const QString &trimmed)
    {
        // Without an equals sign the index is -1 and left() returns the whole line, so the message
        // can quote it. The sign is tested on its own because a bare CanDate would still be a
        // known key.
        const qsizetype eq = trimmed.indexOf(u'=');
        const QString key = trimmed.left(eq).trimmed();
        const InfoKey *k = infoKeyNamed(key);
        if (eq < 0 || !k)
            refuseAt(lineNo, QStringLiteral("不明なキー「%1」です").arg(key));
        if (m_infoGiven[key])
            refuseAt(lineNo, QStringLiteral("キー「%1」が二度あります").arg(key));
        // Both sides are trimmed, so "CanDate = 1" is fine here, unlike in an element line.
        const auto v = number(trimmed.mid(eq + 1).trimmed(), k->min, k->max);
        if (!v)
            refuseAt(
                lineNo,
                QStringLiteral("%1 は %2 から %3 の整数です").arg(key).arg(k->min).arg(k->max));
        // The cast cannot lose anything, as the limits in the table are int32_t themselves.
        m_plugin.info.*(k->field) = int32_t(*v);
        m_infoGiven[key] = true;
    }

    void readCompany(int lineNo, const QString &trimmed)
    {
        if (m_plugin.companies.size() >= TicketPluginParser::MaxCompanies)
            refuseAt(lineNo, QStringLiteral("社名が多すぎます"));
        if (trimmed.size() > TicketPluginParser::MaxCompanyLength)
            refuseAt(lineNo, QStringLiteral("社名が長すぎます"));
        m_plugin.companies << trimmed;
    }

    void readElement(int lineNo, const QString &line)
    {
        if (m_plugin.elements.size() >= size_t(TicketPluginParser::MaxElements))
            refuseAt(lineNo, QStringLiteral("要素が多すぎます"));
        ElementLine e = tokenize(line, lineNo);
        // The size is final by now, because [info] was checked before this section could open.
        Attributes a(e, lineNo, QSize(m_plugin.info.PrevWidth, m_plugin.info.PrevHeight));
        m_plugin.elements.push_back(element(a, e.kind, lineNo));
        // Comes after the element was stored, but a refusal throws and the half-read plug-in is
        // dropped with the reader.
        a.finish();
    }

    TicketElement element(Attributes &a, const QString &kind, int lineNo)
    {
        if (kind == u"text")
            return parseText(a);
        if (kind == u"box")
            return parseBox(a);
        if (kind == u"rule")
            return parseRule(a);
        if (kind != u"barcode")
            refuseAt(lineNo, QStringLiteral("不明な要素「%1」です").arg(kind));
        // Counted before parsing, so the limit holds before any work is spent on the code.
        if (++m_barcodes > TicketPluginParser::MaxBarcodes)
            refuseAt(lineNo, QStringLiteral("バーコードが多すぎます"));
        return parseBarcode(a);
    }

    TicketPlugin m_plugin;
    Section m_section = Section::None;
    bool m_seenMagic = false;
    // A section or key not yet in its map reads as false, so neither map needs filling beforehand.
    std::map<Section, bool> m_seen;
    std::map<QString, bool> m_infoGiven;
    QStringList m_remarks;
    int m_barcodes = 0;
};

} // namespace

TicketPlugin TicketPluginParser::parse(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        refuse(QStringLiteral("ファイルが空です"));
    if (bytes.size() > MaxFileBytes)
        refuse(QStringLiteral("ファイルが大きすぎます"));
    // A newline at the end of the file yields one more, empty line, which counts towards the
    // limit.
    const QStringList lines = decodeUtf8(bytes).split(u'\n');
    if (lines.size() > MaxLines)
        refuse(QStringLiteral("行が多すぎます"));

    PluginReader reader;
    // Messages count lines from 1, as an editor shows them.
    for (int n = 0; n < lines.size(); ++n)
        reader.readLine(n + 1, lines[n]);
    return reader.finish();
}

TicketPlugin TicketPluginParser::load(const QString &path)
{
    if (path.isEmpty())
        throw RkError(RkError::FileNotFound, QStringLiteral("ファイル名がありません"));
    const QFileInfo fi(path);
    if (!fi.exists())
        throw RkError(RkError::FileNotFound);
    // Only an ordinary file: a pipe or device could block or never end.
    if (!fi.isFile())
        throw RkError(RkError::PathFileAccess, QStringLiteral("通常のファイルではありません"));
    // Tested on the reported size, so a huge file is turned away without being opened.
    if (fi.size() > MaxFileBytes)
        refuse(QStringLiteral("ファイルが大きすぎます"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RkError(RkError::PermissionDenied, file.errorString());
    // One byte more than allowed tells a file that grew since it was measured.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    // If the extra byte was there, the size test in parse() refuses the data.
    return parse(bytes);
}
