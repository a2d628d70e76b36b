#pragma once

#include "publishing/references/EditorialMoodboardState.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace orvo {

class PdfPagesView;

// The image of the viewer at a magnification: the picture is drawn scaled,
// never scaled into a copy per zoom step. Its scroll area centres it while it
// is smaller than the view, and fits it once, at the first layout with a real
// size; later resizes keep the magnification until the operator fits again.
class EditorialReferenceImageScroll final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr double kMinimumMagnification = 0.02;
    static constexpr double kMaximumMagnification = 8;

    explicit EditorialReferenceImageScroll(QImage image, QWidget *parent = nullptr);

    bool hasImage() const { return !m_image.isNull(); }
    double magnification() const noexcept { return m_magnification; }
    void setMagnification(double magnification);
    // The whole image in the visible area, 12 points clear on every side,
    // never enlarged past its own size; centred.
    void fitDocument();
    // The next step from `current`: ×1.25 in, ×0.8 out, within the limits.
    static double zoomStep(double current, bool in);
    static double fitScale(const QSizeF &content, const QSizeF &document);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    double m_magnification = 1;
    bool m_fitted = false;
};

// One stored version of a reference at full size, in a sheet over the
// collection: a header (the file name, page navigation for a PDF, zoom out,
// zoom in, [ FIT ], [ CLOSE ]) above the document. It is given the file the
// store already loaded and fetches nothing; a file that does not show leaves
// the document area empty.
class EditorialReferenceViewer final : public QWidget
{
    Q_OBJECT

public:
    EditorialReferenceViewer(EditorialMoodboardState::Preview preview, std::function<void()> close,
                             QWidget *parent = nullptr);
    ~EditorialReferenceViewer() override;

    // Exactly "application/pdf"; anything else shows as an image.
    static bool isPdf(const EditorialAssetVersion &version);
    bool showsPdf() const { return m_pdfView != nullptr; }
    int page() const noexcept { return m_page; }
    int pageCount() const noexcept { return m_pageCount; }
    EditorialReferenceImageScroll *imageScroll() const { return m_image; }
    PdfPagesView *pdfView() const { return m_pdfView; }

    void previousPage();
    void nextPage();
    void zoom(bool in);
    void fit();

private:
    void setPage(int page, int count);
    QWidget *header();

    EditorialMoodboardState::Preview m_preview;
    std::function<void()> m_close;
    int m_page = 1;
    int m_pageCount = 1;
    PdfPagesView *m_pdfView = nullptr;
    EditorialReferenceImageScroll *m_image = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_pageLabel = nullptr;
};

} // namespace orvo
