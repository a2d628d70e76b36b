#pragma once

#include "samples/views/areas/SamplesRowPainting.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace orvo::samples_area {

// A button's caption: "[ ", the title upper-cased, " ]".
QString bracketed(const QString &title);

// A caption (upper-cased, in the mono face) over its value, which wraps.
QWidget *fact(const QString &title, const QString &value, QWidget *parent, const QString &name = {});

// A picture well of a fixed size: the picture the desk decoded, or the
// plate's quiet fill with what is missing (named from 100 points high).
class PictureWell final : public QWidget
{
    Q_OBJECT

public:
    PictureWell(int width, int height, QWidget *parent = nullptr);
    // Repainted only when the picture or the message changes.
    void setPicture(const QImage &picture, const QString &message);
    const QString &message() const noexcept { return m_message; }
    bool showsPicture() const noexcept { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QString m_message;
};

// A status capsule: muted, amber while it asks for attention, or green.
class StatusPill final : public QWidget
{
    Q_OBJECT

public:
    // Amber when `attention`, else muted.
    StatusPill(const QString &text, bool attention, QWidget *parent = nullptr);
    StatusPill(const QString &text, samples_painting::PillTone tone, QWidget *parent = nullptr);
    // Another text or tone, laid out again only when the text changes.
    void setLabel(const QString &text, samples_painting::PillTone tone);
    const QString &text() const noexcept { return m_text; }
    samples_painting::PillTone tone() const noexcept { return m_tone; }
    bool attention() const noexcept { return m_tone == samples_painting::PillTone::attention; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    samples_painting::PillTone m_tone;
};

} // namespace orvo::samples_area
