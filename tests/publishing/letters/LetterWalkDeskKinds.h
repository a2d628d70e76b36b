// What the letter walk's desk presses (LetterWalkDesk.h): each kind of
// press, the step's name, the word its checks say and the request it sends.
#pragma once

#include <QByteArray>
#include <QString>

namespace orvo::test::letter_walk {

// Gives every kind of press three strings: its step name, the word its checks say and the path of
// its request. The functions keep no state, so the activate kind always yields "activate-letter",
// "activation" and the holding path.
inline const QString kSendPath = QStringLiteral("/functions/v1/orvo-send-lor");
inline const QString kRenderPath = QStringLiteral("/api/verify/render");
inline const QString kHoldingPath = QStringLiteral("/rest/v1/rpc/orvo_tovel_activate_lor_holding");
inline const QString kLetterheadPath = QStringLiteral("/rest/v1/rpc/orvo_verify_set_letterhead");
inline const QString kSignaturePath = QStringLiteral("/rest/v1/rpc/orvo_verify_set_signature");

// The first bytes of a PNG: what the upload checks before sending.
inline const QByteArray kWalkSignaturePng = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");

enum class DeskKind { send, activate, render, letterhead, signatureUp, signatureOff };

inline QString actionName(DeskKind kind)
{
    switch (kind) {
    case DeskKind::send: return QStringLiteral("send-letter");
    case DeskKind::activate: return QStringLiteral("activate-letter");
    case DeskKind::render: return QStringLiteral("build-pdf");
    case DeskKind::letterhead: return QStringLiteral("save-letterhead");
    case DeskKind::signatureUp: return QStringLiteral("upload-signature");
    case DeskKind::signatureOff: return QStringLiteral("remove-signature");
    }
    // Reached only by a value outside the enumerators, and gives a null string. As the switch has
    // no default, a compiler that warns of unhandled enumerators can point out a kind added
    // without a name.
    return {};
}

inline QString kindName(DeskKind kind)
{
    switch (kind) {
    case DeskKind::send: return QStringLiteral("send");
    case DeskKind::activate: return QStringLiteral("activation");
    case DeskKind::render: return QStringLiteral("PDF build");
    case DeskKind::letterhead: return QStringLiteral("letterhead save");
    case DeskKind::signatureUp: return QStringLiteral("signature upload");
    case DeskKind::signatureOff: return QStringLiteral("signature removal");
    }
    return {};
}

inline QString pathOf(DeskKind kind)
{
    switch (kind) {
    case DeskKind::send: return kSendPath;
    case DeskKind::activate: return kHoldingPath;
    case DeskKind::render: return kRenderPath;
    case DeskKind::letterhead: return kLetterheadPath;
    // Takes signatureUp and signatureOff, which share one path, so the path alone does not tell an
    // upload from a removal. A new kind without its own case would land here too.
    default: return kSignaturePath;
    }
}

} // namespace orvo::test::letter_walk
