#pragma once

#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesRequests.h"
#include "samples/records/SamplesShare.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace orvo {

class SamplesState;

// The pieces of the request review that read the member's share: which
// stock unit a requested line stands for, a look's item line and the
// picture wells.
namespace samples_review {

// The stock unit a line's thumbnail is taken from: the unit a shared look
// names for the same piece, brand and size, else a loaded unit of that
// piece, brand and size.
std::optional<SamplesStockUnit> lineUnit(const SamplesRequestLine &line, const std::optional<SamplesShare> &share,
                                         const std::optional<QList<SamplesStockUnit>> &stock);

// "Brand · Piece · Size", each missing part named.
QString lookLine(const SamplesShareItem &item);

// An evidence item's label ("Letter of Responsibility · Verified").
QString evidenceText(const SamplesShareEvidence &evidence);

// A picture well of a fixed size: the picture the desk decoded, or the
// plate's quiet fill with what is missing.
class PictureWell final : public QWidget
{
    Q_OBJECT

public:
    PictureWell(int width, int height, QWidget *parent = nullptr);
    void setPicture(const QImage &picture, const QString &message);
    const QString &message() const noexcept { return m_message; }
    bool showsPicture() const noexcept { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QString m_message;
};

// The review's status capsule: amber while it asks for attention.
class StatusPill final : public QWidget
{
    Q_OBJECT

public:
    StatusPill(const QString &text, bool attention, QWidget *parent = nullptr);
    const QString &text() const noexcept { return m_text; }
    bool attention() const noexcept { return m_attention; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_attention;
};

} // namespace samples_review
} // namespace orvo
