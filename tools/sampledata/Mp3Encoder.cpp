#include "Mp3Encoder.h"

#include <QLibrary>

namespace {

// The few entry points of lame.h we use; its flags object stays opaque.
struct LameFlags;
using InitFn = LameFlags *(*)();
using SetIntFn = int (*)(LameFlags *, int);
using InitParamsFn = int (*)(LameFlags *);
using EncodeFn = int (*)(LameFlags *, const short *, const short *, int, unsigned char *, int);
using FlushFn = int (*)(LameFlags *, unsigned char *, int);
using CloseFn = int (*)(LameFlags *);

constexpr int LameMono = 3;

} // namespace

std::optional<QByteArray> Mp3Encoder::encode(const std::vector<int16_t> &samples, int sampleRate,
                                             int kbps, QString &error)
{
    QLibrary lame(QStringLiteral("mp3lame"), 0);
    if (!lame.load()) {
        error = QStringLiteral("libmp3lame.so.0 が見つかりません（Debian: libmp3lame0）: ") +
                lame.errorString();
        return std::nullopt;
    }
    auto init = reinterpret_cast<InitFn>(lame.resolve("lame_init"));
    auto setInRate = reinterpret_cast<SetIntFn>(lame.resolve("lame_set_in_samplerate"));
    auto setOutRate = reinterpret_cast<SetIntFn>(lame.resolve("lame_set_out_samplerate"));
    auto setChannels = reinterpret_cast<SetIntFn>(lame.resolve("lame_set_num_channels"));
    auto setMode = reinterpret_cast<SetIntFn>(lame.resolve("lame_set_mode"));
    auto setBitRate = reinterpret_cast<SetIntFn>(lame.resolve("lame_set_brate"));
    auto setQuality = reinterpret_cast<SetIntFn>(lame.resolve("lame_set_quality"));
    auto setVbrTag = reinterpret_cast<SetIntFn>(lame.resolve("lame_set_bWriteVbrTag"));
    auto initParams = reinterpret_cast<InitParamsFn>(lame.resolve("lame_init_params"));
    auto encodeBuffer = reinterpret_cast<EncodeFn>(lame.resolve("lame_encode_buffer"));
    auto flush = reinterpret_cast<FlushFn>(lame.resolve("lame_encode_flush"));
    auto close = reinterpret_cast<CloseFn>(lame.resolve("lame_close"));
    if (!init || !setInRate || !setOutRate || !setChannels || !setMode || !setBitRate ||
        !setQuality || !setVbrTag || !initParams || !encodeBuffer || !flush || !close) {
        error = QStringLiteral("libmp3lame に必要な関数がありません");
        return std::nullopt;
    }

    LameFlags *flags = init();
    if (!flags) {
        error = QStringLiteral("lame_init に失敗しました");
        return std::nullopt;
    }
    setInRate(flags, sampleRate);
    setOutRate(flags, sampleRate);
    setChannels(flags, 1);
    setMode(flags, LameMono);
    setBitRate(flags, kbps);
    setQuality(flags, 2);
    setVbrTag(flags, 0); // constant bit rate needs no Xing header
    if (initParams(flags) < 0) {
        close(flags);
        error = QStringLiteral("lame_init_params に失敗しました");
        return std::nullopt;
    }
    const int n = int(samples.size());
    // lame.h asks for 1.25 n + 7200 bytes for the samples and 7200 more for the flush.
    QByteArray out(n * 5 / 4 + 2 * 7200, Qt::Uninitialized);
    auto *buffer = reinterpret_cast<unsigned char *>(out.data());
    const int written = encodeBuffer(flags, samples.data(), samples.data(), n, buffer, int(out.size()));
    int tail = -1;
    if (written >= 0)
        tail = flush(flags, buffer + written, int(out.size()) - written);
    close(flags);
    if (written < 0 || tail < 0) {
        error = QStringLiteral("MP3 の符号化に失敗しました（%1）").arg(written < 0 ? written : tail);
        return std::nullopt;
    }
    out.truncate(written + tail);
    return out;
}
