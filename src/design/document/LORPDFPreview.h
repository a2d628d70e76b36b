#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QScrollArea>
#include <QUuid>

#include <memory>
#include <optional>


namespace orvo {

class PdfPages;

// A PDF's pages one under the other on white, fitted to the width, with a
// gap between pages. The bytes are parsed only when their revision changes:
// the same revision with other bytes keeps the document, its zoom and its
// scroll; a new one starts fitted at the top. Bytes that are no PDF show an
// empty view.
class LORPDFPreview final : public QScrollArea
{
    Q_OBJECT
public:
    explicit LORPDFPreview(QWidget *parent = nullptr);
    ~LORPDFPreview() override;

    void setDocument(const QByteArray &data, const QUuid &revision);
    std::optional<QUuid> revision() const { return m_revision; }
    int pageCount() const;
    // Parses of the bytes so far (one per revision).
    int loads() const { return m_loads; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Pages;

    void fitPagesNow();

    Pages *m_pages;
    std::unique_ptr<PdfPages> m_document;
    std::optional<QUuid> m_revision;
    int m_loads = 0;
};

} // namespace orvo
