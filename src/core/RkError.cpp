// SPDX-License-Identifier: MIT
#include "core/RkError.h"

// Carries a numbered run-time error as an exception whose what() is just the decimal number, while
// the readable text sits in description(). An empty description is replaced by the standard text
// for the number, so FileNotFound without a text still explains itself.
RkError::RkError(int number, QString description)
    : std::runtime_error(QString::number(number).toStdString()), m_number(number),
      m_description(description.isEmpty() ? standardDescription(number) : std::move(description))
{
}

QString RkError::standardDescription(int number)
{
    switch (number) {
    case Overflow:
        return QStringLiteral("オーバーフローしました。");
    case OutOfMemory:
        return QStringLiteral("メモリが不足しています。");
    case IndexOutOfRange:
        return QStringLiteral("インデックスが有効範囲にありません。");
    case TypeMismatch:
        return QStringLiteral("型が一致しません。");
    case FileNotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case DeviceIO:
        return QStringLiteral("デバイス I/O エラーです。");
    case InputPastEnd:
        return QStringLiteral("ファイルの終わりを超えて読み込もうとしました。");
    case DeviceUnavailable:
        return QStringLiteral("デバイスが準備されていません。");
    case PermissionDenied:
        return QStringLiteral("書き込みできません。");
    case PathFileAccess:
        return QStringLiteral("パス名が無効です。");
    case PathNotFound:
        return QStringLiteral("パスが見つかりません。");
    case InvalidPropertyValue:
        return QStringLiteral("プロパティの値が不正です。");
    case InvalidPicture:
        return QStringLiteral("不正なピクチャです。");
    // Takes numbers that have no case above, such as 5, so an error built without a text still
    // gets a description.
    default:
        return QStringLiteral("アプリケーション定義のエラーです。");
    }
}
