// SPDX-License-Identifier: MIT
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <memory>

// Encodes 16-bit mono samples to MP3 in one go: LAME is configured, given the whole buffer, then
// flushed for the frames it still holds. A step that fails sets `error` and returns nothing, so no
// partial file comes out.
std::optional<QByteArray> Mp3Encoder::encode(const std::vector<int16_t> &samples, int sampleRate,
                                             int kbps, QString &error)
{
    // The deleter closes the encoder on every return path.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> flags(lame_init(), &lame_close);
    if (!flags) {
        error = QStringLiteral("lame_init に失敗しました");
        return std::nullopt;
    }
    lame_set_in_samplerate(flags.get(), sampleRate);
    lame_set_out_samplerate(flags.get(), sampleRate);
    lame_set_num_channels(flags.get(), 1);
    lame_set_mode(flags.get(), MONO);
    lame_set_brate(flags.get(), kbps);
    lame_set_quality(flags.get(), 2);
    lame_set_bWriteVbrTag(flags.get(), 0); // constant bit rate needs no Xing header
    // The settings above take effect here, so they must all come first.
    if (lame_init_params(flags.get()) < 0) {
        error = QStringLiteral("lame_init_params に失敗しました");
        return std::nullopt;
    }
    const int n = int(samples.size());
    // lame.h asks for 1.25 n + 7200 bytes for the samples and 7200 more for the flush.
    QByteArray out(n * 5 / 4 + 2 * 7200, Qt::Uninitialized);
    auto *buffer = reinterpret_cast<unsigned char *>(out.data());
    // Mono input has no right channel, so the same samples are passed for both.
    const int written =
        lame_encode_buffer(flags.get(), samples.data(), samples.data(), n, buffer, int(out.size()));
    // Stays -1 if encoding failed and the flush is skipped. Otherwise the flush appends directly
    // after the bytes already written, within the room left.
    int tail = -1;
    if (written >= 0)
        tail = lame_encode_flush(flags.get(), buffer + written, int(out.size()) - written);
    if (written < 0 || tail < 0) {
        error =
            QStringLiteral("MP3 の符号化に失敗しました（%1）").arg(written < 0 ? written : tail);
        return std::nullopt;
    }
    // Cuts off the unused, uninitialized end of the buffer.
    out.truncate(written + tail);
    return out;
}
