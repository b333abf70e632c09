// SPDX-License-Identifier: MIT
#include "sound/SoundClip.h"

#ifdef RK24_HAVE_SNDFILE
#include <QFile>
#include <sndfile.h>

std::shared_ptr<const SoundClip> SoundClip::decode(const QString &path, qint64 maxBytes)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return nullptr;
    std::shared_ptr<const SoundClip> made;
    // At most eight channels and a sane rate: anything else is a file that lies about itself.
    if (info.channels >= 1 && info.channels <= 8 && info.samplerate >= 1000 &&
        info.samplerate <= 384000 && info.frames >= 0 &&
        info.frames <= maxBytes / (2 * info.channels)) {
        auto clip = std::make_shared<SoundClip>();
        clip->rate = info.samplerate;
        clip->channels = info.channels;
        // The header's count may be wrong either way (a cut file, an MP3's estimate): read what
        // is there, within the bound.
        const qint64 bound = maxBytes / clip->frameBytes();
        qint64 have = 0;
        clip->samples.resize(qsizetype(std::min<qint64>(info.frames + 1, bound)) *
                             clip->frameBytes());
        for (;;) {
            const qint64 room = clip->samples.size() / clip->frameBytes() - have;
            if (room <= 0) {
                if (clip->samples.size() / clip->frameBytes() >= bound)
                    break;
                clip->samples.resize(qsizetype(std::min<qint64>(2 * (have + 1024), bound)) *
                                     clip->frameBytes());
                continue;
            }
            const sf_count_t got = sf_readf_short(
                file, reinterpret_cast<short *>(clip->samples.data()) + have * clip->channels,
                room);
            if (got <= 0)
                break;
            have += got;
        }
        // A file that still has samples past the bound is too long for a clip.
        short probe[8];
        const bool longer = have >= bound && sf_readf_short(file, probe, 1) > 0;
        if (have > 0 && !longer && sf_error(file) == SF_ERR_NO_ERROR) {
            clip->samples.resize(qsizetype(have) * clip->frameBytes());
            clip->samples.squeeze();
            made = std::move(clip);
        }
    }
    sf_close(file);
    return made;
}

#else

std::shared_ptr<const SoundClip> SoundClip::decode(const QString &, qint64)
{
    return nullptr;
}

#endif
