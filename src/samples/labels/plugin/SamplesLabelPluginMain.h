/*
 * Implements the label interface as a QObject, so that Qt's plugin loader can create it and
 * qobject_cast can find the interface by its IID; both print methods draw through the same
 * paintLabel.
 */
#pragma once

#include "samples/labels/SamplesLabelPlugin.h"

#include <QObject>

namespace orvo {

// The label plugin's root object: libqrencode and Qt Print Support.
class QtSamplesLabelPlugin : public QObject, public SamplesLabelPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVO_SAMPLES_LABEL_PLUGIN_IID)
    Q_INTERFACES(orvo::SamplesLabelPlugin)

public:
    QImage qrCode(const QString &payload) override;
    bool paintLabel(QPainter &painter, const SamplesLabelContent &label) override;
    bool print(const SamplesLabelContent &label, QWidget *parent) override;
    bool printToPdf(const SamplesLabelContent &label, const QString &path) override;
};

} // namespace orvo
