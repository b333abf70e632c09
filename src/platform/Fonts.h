// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>
#include <thread>

// Font roles of the panel. The "ＭＳ" faces are used when installed; otherwise the IPA faces.
// fontconfig does not map the "ＭＳ" names by itself, so every role is resolved here.
namespace Fonts {

QString gothicFamily();  // "ＭＳ ゴシック" or IPAGothic
QString minchoFamily();  // "ＭＳ 明朝" or IPAMincho
QString pGothicFamily(); // "ＭＳ Ｐゴシック" or IPAPGothic
// The digit face of the ticket-number labels (K_NumC2 when installed, else a gothic face).
QString numberFamily();

// Whether a family is among the installed fonts (one look at the list, no alias search).
bool installed(const QString &family);

// A family named in the settings, resolved to what is installed ("ＭＳ ゴシック" → gothicFamily()).
QString resolveFamily(const QString &requested);
// A font of the requested family and point size, resolved.
QFont font(const QString &requested, double pointSize, bool bold = false);

// Reads fontconfig's configuration and font caches on a thread of its own, so that the first
// font asked for does not wait for it; join before Qt looks at the installed fonts.
std::thread warmUpInBackground();

} // namespace Fonts
