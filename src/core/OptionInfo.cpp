// SPDX-License-Identifier: MIT
#include "core/OptionInfo.h"

#include "core/RkError.h"
#include "core/ShiftJis.h"

#include <QtEndian>
#include <algorithm>
#include <type_traits>

namespace SettingsCodec {

namespace {

// Every field of the file, in file order, once: writing and reading walk the same list.
template <class R, class F> void forEachField(R &r, F &&f)
{
    // The order and the C++ type of each field passed here are the file layout: moving a line or
    // changing a type's width shifts everything after it. r is const when writing and mutable when
    // reading, and auto & follows either.
    auto &o = r.OptionInfo;
    f(o.FareDir);
    f(o.TapeDir);
    f(o.UseTicketNumber);
    for (auto &c : o.TicketNumberColor)
        f(c);
    f(o.TicketNumberStyle);
    f(o.TicketNumberZero);
    f(o.PanelAuto);
    f(o.PanelEach);
    f(o.PanelOffIn);
    f(o.PanelOffUser);
    f(o.PanelOn1In);
    f(o.PanelOn1User);
    f(o.PanelOn2In);
    f(o.PanelOn2User);
    for (auto &file : o.PanelFile)
        f(file);
    f(o.DigitBack);
    f(o.DigitBase);
    f(o.DigitFore);
    f(o.InfoStop);
    f(o.InfoStopCell);
    f(o.InfoStopZero);
    f(o.InfoSeiri);
    f(o.InfoSeiriCell);
    f(o.InfoKeito);
    f(o.InfoKeitoCell);
    f(o.InfoData);
    f(o.InfoDataColumn);
    f(o.InfoDataCell);
    f(o.StopNameBack);
    f(o.StopNameFore);
    f(o.StopNameFont);
    f(o.StopNameBold);
    f(o.KeitoSnd);
    f(o.ResetSnd);
    f(o.StepSndAlways);
    f(o.StepSndByData);
    f(o.StepSndSync);
    f(o.StepSndAsync);
    f(o.StepSnd);
    f(o.StepSndColumn);
    f(o.StepSnd1);
    f(o.StepSnd2);
    f(o.StepSnd3);
    f(o.TapeSndAlways);
    f(o.TapeSndByFlag);
    f(o.TapeSndSync);
    f(o.TapeSndAsync);
    f(o.TapeSnd);
    f(o.TapeSnd1);
    f(o.TapeSnd2);
    f(o.TapeSnd3);
    f(o.UseSeiriPrev);
    f(o.SeiriPlgFile);
    f(o.DateNow);
    f(o.DateKeep);
    f(o.DateFixed);
    f(o.FixedDate);

    auto &c = r.CtrlDataInfo;
    f(c.InputMode);
    f(c.ScrollSpeed);
    f(c.ScrollWait);
    f(c.LateNight);
    f(c.Preview);
    f(c.Left);
    f(c.Top);

    f(r.FormInfo.Left);
    f(r.FormInfo.Top);
    for (auto &colour : r.custColors)
        f(colour);
    // The count is only a field here; the loop below runs over the elements already in DigitInfo,
    // so a reader must size that vector beforehand.
    f(r.DigitCount);
    for (auto &d : r.DigitInfo) {
        f(d.Shift);
        f(d.ZeroMode);
        f(d.FillZero);
    }
}

class Writer
{
public:
    QByteArray out;

    template <class T> void operator()(const T &v)
    {
        if constexpr (std::is_same_v<T, QString>) {
            const QByteArray bytes = ShiftJis::encode(v);
            // Checked before the narrowing below, where 65536 bytes would become a count of 0 and
            // the reader would take the text as numbers.
            if (bytes.size() > MaxTextBytes)
                throw RkError(
                    RkError::Overflow,
                    QStringLiteral("設定の文字列が長すぎます（%1 バイト、最大 %2 バイト）。")
                        .arg(bytes.size())
                        .arg(MaxTextBytes));
            putNumber(uint16_t(bytes.size()));
            out.append(bytes);
        } else {
            putNumber(v);
        }
    }

private:
    template <class T> void putNumber(T v)
    {
        char raw[sizeof(T)];
        qToLittleEndian(v, raw);
        out.append(raw, sizeof(T));
    }
};

class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    template <class T> void operator()(T &v)
    {
        if constexpr (std::is_same_v<T, QString>) {
            const qsizetype count = takeNumber<uint16_t>();
            // Compared with what remains, so a count equal to the rest is accepted and sliced()
            // stays in range.
            if (count > m_bytes.size() - m_pos)
                throw RkError(RkError::InputPastEnd,
                              QStringLiteral("設定ファイルの文字列の長さ（%1 バイト）がファイルの"
                                             "残り（%2 バイト）を超えています。")
                                  .arg(count)
                                  .arg(m_bytes.size() - m_pos));
            v = ShiftJis::decode(m_bytes.sliced(m_pos, count));
            m_pos += count;
        } else {
            // T comes from the field itself: an int16_t takes two bytes, a uint32_t four.
            v = takeNumber<T>();
        }
    }

private:
    template <class T> T takeNumber()
    {
        // The cast keeps the comparison signed, like the sizes beside it.
        if (qsizetype(sizeof(T)) > m_bytes.size() - m_pos)
            throw RkError(RkError::InputPastEnd,
                          QStringLiteral("設定ファイルが途中で終わっています（%1 バイト）。")
                              .arg(m_bytes.size()));
        const T v = qFromLittleEndian<T>(m_bytes.data() + m_pos);
        m_pos += qsizetype(sizeof(T));
        return v;
    }

    QByteArrayView m_bytes;
    // Advances only after a length check, so it stays between 0 and the view's size and the
    // subtractions above are never negative.
    qsizetype m_pos = 0;
};

} // namespace

QByteArray encode(const Record &record)
{
    // Works on a copy so that the count can be matched to the elements while the caller's record
    // stays as it was.
    Record copy = record;
    copy.DigitCount = int16_t(copy.DigitInfo.size());
    Writer writer;
    // Only a starting capacity: 40 cells need at least 382 + 16 * 6 = 478 bytes, and the array
    // grows as needed.
    writer.out.reserve(EmptyTextsSize);
    forEachField(std::as_const(copy), writer);
    return writer.out;
}

Record decode(QByteArrayView bytes, int segmentCells)
{
    Record record;
    // Sized before the walk, since this alone decides how many elements are read: 40 cells take
    // 240 bytes, and 0 or a negative number takes none.
    record.DigitInfo.assign(size_t(std::max(segmentCells, 0)), DigitSet{});
    Reader reader(bytes);
    // An exception from here leaves the caller without a record, not with a half-filled one.
    forEachField(record, reader);
    return record;
}

} // namespace SettingsCodec
