// SPDX-License-Identifier: MIT
#include "core/KanaReading.h"

#include "core/RubyText.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <algorithm>
#include <vector>

namespace {

// libmecab's C interface, declared here so the build needs none of its files.
struct mecab_t;
using NewFn = mecab_t *(*)(const char *);
using ToStrFn = const char *(*)(mecab_t *, const char *);
using DestroyFn = void (*)(mecab_t *);
using ErrorFn = const char *(*)(mecab_t *);

// One token a line: surface, part of speech, pronunciation ("*" when unknown).
const char *const outputFormat = " --node-format=%m\\t%f[0]\\t%f[8]\\n"
                                 " --unk-format=%m\\t%f[0]\\t*\\n"
                                 " --eos-format=EOS\\n --bos-format=";

// Longer texts are not ours; the analyser's input stays bounded.
constexpr qsizetype maxAnalysed = 4096;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isJapanese(char32_t c)
{
    return RubyText::isKanji(c) || (c >= 0x3041 && c <= 0x30FF);
}

QString digitsOneByOne(QStringView digits)
{
    static const char16_t *const names[] = {u"ゼロ", u"いち", u"に",   u"さん", u"よん",
                                            u"ご",   u"ろく", u"なな", u"はち", u"きゅう"};
    QString out;
    for (const QChar c : digits)
        out += QString::fromUtf16(names[c.unicode() - '0']);
    return out;
}

// 1 to 9999, with the euphony of 百 and 千 (さんびゃく, はっせん).
QString belowTenThousand(int n)
{
    static const char16_t *const ones[] = {u"",   u"いち", u"に",   u"さん", u"よん",
                                           u"ご", u"ろく", u"なな", u"はち", u"きゅう"};
    static const char16_t *const thousands[] = {u"",         u"せん",      u"にせん",   u"さんぜん",
                                                u"よんせん", u"ごせん",    u"ろくせん", u"ななせん",
                                                u"はっせん", u"きゅうせん"};
    static const char16_t *const hundreds[] = {
        u"",         u"ひゃく",     u"にひゃく",   u"さんびゃく", u"よんひゃく",
        u"ごひゃく", u"ろっぴゃく", u"ななひゃく", u"はっぴゃく", u"きゅうひゃく"};
    QString out =
        QString::fromUtf16(thousands[n / 1000]) + QString::fromUtf16(hundreds[n / 100 % 10]);
    const int tens = n / 10 % 10;
    if (tens > 0)
        out += (tens > 1 ? QString::fromUtf16(ones[tens]) : QString()) + QStringLiteral("じゅう");
    out += QString::fromUtf16(ones[n % 10]);
    return out;
}

} // namespace

struct KanaReading::Library
{
    QLibrary lib;
    NewFn create = nullptr;
    ToStrFn toStr = nullptr;
    DestroyFn destroy = nullptr;
    ErrorFn error = nullptr;
    mecab_t *tagger = nullptr;

    ~Library()
    {
        if (tagger)
            destroy(tagger);
    }
};

KanaReading::KanaReading() = default;

KanaReading::~KanaReading() = default;

QStringList KanaReading::dictionaryFolders()
{
    return {QStringLiteral("/var/lib/mecab/dic/ipadic-utf8"),
            QStringLiteral("/usr/lib/mecab/dic/ipadic-utf8"),
            QStringLiteral("/usr/lib64/mecab/dic/ipadic-utf8"),
            QStringLiteral("/usr/local/lib/mecab/dic/ipadic-utf8")};
}

bool KanaReading::open(QString *reason)
{
    const std::lock_guard lock(m_mutex);
    if (m_lib)
        return true;
    auto fail = [&](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    QString dictionary;
    for (const QString &folder : dictionaryFolders()) {
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("sys.dic"))).isFile()) {
            dictionary = folder;
            break;
        }
    }
    if (dictionary.isEmpty())
        return fail(QStringLiteral("MeCab の辞書（mecab-ipadic-utf8）がありません"));
    auto lib = std::make_unique<Library>();
    lib->lib.setFileNameAndVersion(QStringLiteral("mecab"), 2);
    if (!lib->lib.load())
        return fail(QStringLiteral("libmecab を読み込めません: ") + lib->lib.errorString());
    lib->create = reinterpret_cast<NewFn>(lib->lib.resolve("mecab_new2"));
    lib->toStr = reinterpret_cast<ToStrFn>(lib->lib.resolve("mecab_sparse_tostr"));
    lib->destroy = reinterpret_cast<DestroyFn>(lib->lib.resolve("mecab_destroy"));
    lib->error = reinterpret_cast<ErrorFn>(lib->lib.resolve("mecab_strerror"));
    if (!lib->create || !lib->toStr || !lib->destroy || !lib->error)
        return fail(QStringLiteral("libmecab に必要な関数がありません"));
    // The dictionary by its folder: the system's default may be another, with other fields.
    // A path with a space cannot be passed; the folders above have none.
    const QByteArray args = "-d " + QFile::encodeName(dictionary) + outputFormat;
    lib->tagger = lib->create(args.constData());
    if (!lib->tagger)
        return fail(QStringLiteral("MeCab を始められません: ") +
                    QString::fromUtf8(lib->error(nullptr)));
    m_lib = std::move(lib);
    return true;
}

bool KanaReading::isOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_lib != nullptr;
}

QString KanaReading::foldWidth(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) ||
            (u >= 0xFF41 && u <= 0xFF5A))
            out += QChar(u - 0xFEE0);
        else if (u >= 0xFF66 && u <= 0xFF9F)
            out += QString(c).normalized(QString::NormalizationForm_KC);
        else
            out += c;
    }
    // A voiced mark after half-width kana joins the kana before it.
    return out.normalized(QString::NormalizationForm_C);
}

QString KanaReading::numberInKana(QStringView digits, QStringView following)
{
    if (digits.isEmpty() || digits.size() > 8)
        return {};
    if (digits.size() > 1 && digits[0] == QLatin1Char('0'))
        return digitsOneByOne(digits);
    const int n = digits.toInt();
    if (n == 0)
        return QStringLiteral("ゼロ");
    QString out;
    if (n >= 10000)
        out = (n / 10000 == 1 ? QStringLiteral("いち") : belowTenThousand(n / 10000)) +
              QStringLiteral("まん");
    out += belowTenThousand(n % 10000);
    // 一丁目 いっちょうめ, 八丁目 はっちょうめ, 十丁目 じゅっちょうめ.
    if (following.startsWith(QStringLiteral("丁目"))) {
        if (out.endsWith(QStringLiteral("いち")) || out.endsWith(QStringLiteral("はち")) ||
            out.endsWith(QStringLiteral("じゅう")))
            out.replace(out.size() - 1, 1, QStringLiteral("っ"));
    }
    return out;
}

namespace {

bool isWideDigit(QChar c)
{
    return c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19;
}

// Digits as the dictionary knows them, and back.
QString widened(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        if (isDigit(c))
            c = QChar(c.unicode() + 0xFEE0);
    return out;
}

QString narrowed(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        if (isWideDigit(c))
            c = QChar(c.unicode() - 0xFEE0);
    return out;
}

bool allWideDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isWideDigit);
}

// A number as it is said: whole, or digit by digit when too long.
QString sayNumber(QStringView digits, QStringView following)
{
    const QString kana = KanaReading::numberInKana(digits, following);
    return kana.isEmpty() ? digitsOneByOne(digits) : kana;
}

// Numbers spelt out, the rest as written: the text when there is no analyser.
QString numbersOnly(QStringView text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            out += text[i++];
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        out += sayNumber(text.sliced(i, j - i), text.sliced(j));
        i = j;
    }
    return out;
}

} // namespace

QString KanaReading::analyse(const QString &text) const
{
    const std::lock_guard lock(m_mutex);
    if (!m_lib || text.size() > maxAnalysed)
        return numbersOnly(text);
    const QByteArray utf8 = widened(text).toUtf8();
    const char *result = m_lib->toStr(m_lib->tagger, utf8.constData());
    if (!result)
        return numbersOnly(text);
    struct Token
    {
        QString surface;
        QByteArray pos;
        QString pron;
    };
    std::vector<Token> tokens;
    for (const QByteArray &line : QByteArray(result).split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() >= 3)
            tokens.push_back({QString::fromUtf8(f[0]), f[1], QString::fromUtf8(f[2])});
    }
    QString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (allWideDigits(t.surface)) {
            // The dictionary reads digits one by one: the number is said whole.
            QString digits = t.surface;
            while (i + 1 < tokens.size() && allWideDigits(tokens[i + 1].surface))
                digits += tokens[++i].surface;
            const QString following = i + 1 < tokens.size() ? tokens[i + 1].surface : QString();
            out += sayNumber(narrowed(digits), following);
        } else if (t.pos == "記号" || t.pron == QLatin1String("*") || t.pron.isEmpty()) {
            // Punctuation and words the dictionary does not know stay as written; the rest
            // is said as pronounced (は as ワ, 東京 as トーキョー).
            out += narrowed(t.surface);
        } else {
            out += t.pron;
        }
    }
    return out;
}

QString KanaReading::speakable(QStringView annotated) const
{
    QString out;
    for (const RubyText::Piece &piece : RubyText::parse(annotated).pieces) {
        if (!piece.reading.isEmpty()) {
            out += piece.reading;
            continue;
        }
        const QString text = foldWidth(piece.base);
        // Runs of Japanese with their numbers go to the analyser; the rest (spaces, Latin
        // letters, punctuation, numbers on their own) passes as it is, numbers spelt out.
        qsizetype i = 0;
        while (i < text.size()) {
            qsizetype j = i;
            const auto japanese = [&](qsizetype k) {
                return isJapanese(text[k].unicode()) || text[k].isSurrogate();
            };
            const auto inRun = [&](qsizetype k) { return japanese(k) || isDigit(text[k]); };
            bool hasJapanese = false;
            while (j < text.size() && inRun(j))
                hasJapanese = japanese(j++) || hasJapanese;
            if (j > i) {
                const QString run = text.sliced(i, j - i);
                out += hasJapanese ? analyse(run) : numbersOnly(run);
            } else {
                while (j < text.size() && !inRun(j))
                    ++j;
                out += text.sliced(i, j - i);
            }
            i = j;
        }
    }
    // ヶ that no word took (みどりヶ丘 as two words) is said が.
    out.replace(QChar(u'ヶ'), QChar(u'ガ'));
    return out;
}
