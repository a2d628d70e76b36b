#pragma once

// What the label plugin gives the console: the QR code, the label drawn on
// any painter, and printing through the print dialog or into a PDF file. The
// plugin builds from this header and Qt alone; the console links neither Qt
// Print Support nor the QR encoder, so a start maps neither.

#include <QImage>
#include <QString>
#include <QtPlugin>

class QPainter;
class QWidget;

namespace orvo {

// One unit's label: the QR code's text and the three lines under it.
struct SamplesLabelContent
{
    QString payload;
    QString brand;
    QString piece;
    QString reference;
};

class SamplesLabelPlugin
{
public:
    // The label's size in points.
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 180;

    virtual ~SamplesLabelPlugin() = default;
    // The QR code of the payload (UTF-8, correction level M), one pixel a
    // module, dark modules black; null when it cannot be encoded.
    virtual QImage qrCode(const QString &payload) = 0;
    // Draws the label in points from the painter's origin; false without a
    // QR code.
    virtual bool paintLabel(QPainter &painter, const SamplesLabelContent &label) = 0;
    // The print dialog over `parent`, then the label at the top of the page,
    // centred across it. False when it could not be printed (a dialog
    // cancelled is not a failure).
    virtual bool print(const SamplesLabelContent &label, QWidget *parent) = 0;
    // The label printed into a PDF file, without a dialog.
    virtual bool printToPdf(const SamplesLabelContent &label, const QString &path) = 0;
};

} // namespace orvo

#define ORVO_SAMPLES_LABEL_PLUGIN_IID "org.orvo.tovel.SamplesLabelPlugin/1"
Q_DECLARE_INTERFACE(orvo::SamplesLabelPlugin, ORVO_SAMPLES_LABEL_PLUGIN_IID)
