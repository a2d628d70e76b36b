#pragma once

#include "events/preview/interfaces/InvitationMailPage.h"
#include "events/preview/web/MailWebPolicy.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <optional>

class QWebEngineProfile;
class QWebEngineView;

namespace orvo {

class InvitationPreviewSchemeHandler;

// The page of the preview: refuses navigation and new windows and hands
// allowed link clicks to the opener.
class InvitationMailWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QUrl &)>;

    InvitationMailWebPage(QWebEngineProfile *profile, QObject *parent);

    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }
    // Loads the preview's own document; the main frame accepts only this load.
    void loadOwnDocument(const QString &html);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    LinkOpener m_opener;
    bool m_ownLoadPending = false;
};

// The rendered e-mail, untrusted HTML from the backend, in a locked-down web
// view: an off-the-record profile of its own (nothing on disk, nothing
// shared), no JavaScript, no new windows, no full screen, no downloads, no
// navigation away, no context menu; the page's own security policy tag; the
// local hero served from memory through the private scheme.
class InvitationMailWebPreview : public InvitationMailPage
{
    Q_OBJECT

public:
    explicit InvitationMailWebPreview(QWidget *parent = nullptr);
    ~InvitationMailWebPreview() override;

    void setContent(const QString &html, const std::optional<InvitationLocalHero> &hero, const QString &heroToken,
                    const QString &ground) override;
    void setPageScale(double scale) override;

    void setLinkOpener(InvitationMailWebPage::LinkOpener opener);

    // What the view last loaded (for tests and diagnostics of reloads).
    int loadCount() const noexcept { return m_loadCount; }
    QWebEngineView *view() const noexcept { return m_view; }
    InvitationMailWebPage *page() const noexcept { return m_page; }
    static QColor underPageColor(const QString &ground);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // After each load of a document has finished.
    void loadFinished(bool ok);

private:
    QWebEngineProfile *m_profile;
    InvitationPreviewSchemeHandler *m_scheme;
    InvitationMailWebPage *m_page;
    QWebEngineView *m_view;
    std::optional<QString> m_loadedHtml;
    std::optional<QString> m_loadedHero;
    double m_scale = 1.0;
    int m_loadCount = 0;
};

} // namespace orvo
