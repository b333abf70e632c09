// SPDX-License-Identifier: MIT
#include "Hy3Check.h"

#include "FareRules.h"
#include "core/DataIo.h"
#include "core/ShiftJis.h"

#include <QtEndian>

namespace {

// Reads a route fare file from front to back and gathers what is wrong with it as Diagnostics.
// run() takes the stop count from the first two bytes, then walkRecord() steps through one record
// per stop: name length, name, ticket number, fares. They share pos, the offset of the next unread
// byte, so a record can be placed only once the one before it was read whole. A wrong value is
// noted and the walk goes on, but a cut file ends it through cut(). finish() adds the note on the
// problems past the cap.
class Walker
{
public:
    Walker(QByteArrayView bytes, const QString &fileName) : b(bytes), file(fileName) {}

    std::vector<Diagnostic> run()
    {
        if (b.size() < 2) {
            report(0, 0, 0, QStringLiteral("ファイルが短すぎて停留所の数（2バイト）を読めません"));
            return finish();
        }
        const int16_t N = int16At(0);
        if (const auto problem = FareRules::stopCountProblem(N))
            report(0, 0, 0, *problem);
        // A refused count does not end the walk: one above the limit is still followed record by
        // record, while zero or a negative one runs the loop no times.
        pos = 2;
        for (int r = 1; r <= N; ++r) {
            if (!walkRecord(r))
                return finish();
        }
        // After a negative count no record can be placed, so the bytes behind it are not called
        // surplus.
        if (N >= 0 && pos < b.size())
            report(0, pos, 0,
                   QStringLiteral(
                       "停留所 %1 件の後ろに余分な %2 バイトがあります（停留所の数が違いませんか）")
                       .arg(N)
                       .arg(b.size() - pos));
        return finish();
    }

private:
    // False when the record is cut: nothing after it can be placed.
    bool walkRecord(int r)
    {
        if (b.size() - pos < 2)
            return cut(r, pos, 1, 2, QStringLiteral("停留所名の長さ"));
        // The length is unsigned, up to 65535, and held in 64 bits so that it compares with the
        // bytes left without a sign slip.
        const qint64 L = qFromLittleEndian<uint16_t>(b.data() + pos);
        pos += 2;
        if (b.size() - pos < L)
            return cut(r, pos, 1, L, QStringLiteral("停留所名（%1 バイト）").arg(L));
        const QByteArrayView nameBytes = b.sliced(pos, L);
        const QString name = ShiftJis::decode(nameBytes);
        // Encoding the decoded name must give the same bytes back; this also refuses byte forms
        // that decode to a character but are not the form the encoder writes.
        if (name.contains(QChar::ReplacementCharacter) || ShiftJis::encode(name) != nameBytes)
            report(r, pos, 1, QStringLiteral("停留所名が Shift_JIS として読めません"));
        else if (const auto problem = FareRules::nameProblem(name))
            report(r, pos, 1, *problem);
        pos += L;

        if (b.size() - pos < 2)
            return cut(r, pos, 2, 2, QStringLiteral("整理券番号"));
        pos += 2;
        for (int k = 1; k <= DataIo::FareColumns; ++k) {
            if (b.size() - pos < 2)
                return cut(r, pos, 2 + k, 2, QStringLiteral("運賃 %1").arg(k));
            // Field numbers run on from the ticket number, so fare 1 is field 3 and fare 150 is
            // field 152.
            if (const auto problem = FareRules::fareProblem(int16At(pos)))
                report(r, pos, 2 + k, *problem);
            pos += 2;
        }
        return true;
    }

    // The file ends where `what` should be: `need` bytes from `at`.
    bool cut(int r, qint64 at, int field, qint64 need, const QString &what)
    {
        // Where the file ends is named even past the cap: it is the one a reader stops at.
        report(r, at, field, true,
               QStringLiteral("%1 の位置でファイルが切れています（%2 バイト必要、残り %3 バイト）")
                   .arg(what)
                   .arg(need)
                   .arg(b.size() - at));
        return false;
    }

    void report(int record, qint64 at, int field, const QString &message)
    {
        report(record, at, field, false, message);
    }

    void report(int record, qint64 at, int field, bool always, const QString &message)
    {
        if (always || problems.size() < Hy3Check::MaxProblems)
            problems.push_back(Diagnostic{file, 0, record, at, field, message});
        else
            ++omitted;
    }

    std::vector<Diagnostic> finish()
    {
        if (omitted > 0)
            problems.push_back(Hy3Check::omittedNote(file, omitted));
        // Moving empties the member, so a Walker is good for one run; check() uses a temporary.
        return std::move(problems);
    }

    int16_t int16At(qint64 at) const { return qFromLittleEndian<int16_t>(b.data() + at); }

    QByteArrayView b;
    QString file;
    qint64 pos = 0;
    std::vector<Diagnostic> problems;
    qint64 omitted = 0;
};

} // namespace

std::vector<Diagnostic> Hy3Check::check(QByteArrayView bytes, const QString &fileName)
{
    return Walker(bytes, fileName).run();
}

Diagnostic Hy3Check::omittedNote(const QString &fileName, qint64 omitted)
{
    // The offset is -1 because the note belongs to no place in the file; exportCsv() relies on
    // this to skip it.
    return Diagnostic{fileName,
                      0,
                      0,
                      -1,
                      0,
                      QStringLiteral("ほかに %1 件の問題があります（最初の %2 件を示しました）")
                          .arg(omitted)
                          .arg(MaxProblems)};
}
