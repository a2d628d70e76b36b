#include "CensusProduct.h"

#include "support/ReadOnlyTable.h"
#include "support/SeededWalkScreen.h"
#include "support/WriteControls.h"
#include "support/WriteFaultDetail.h"
#include "backend/TovelModule.h"
#include "design/sheet/SheetHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cstring>
#include <map>

namespace orvo::test {
namespace {

// A control that opens a sheet to type into rather than changing anything
// at once: pressed to find the sheet.
bool opensASheet(const QString &caption)
{
    static const QStringList kOpeners{QStringLiteral("NEW"),    QStringLiteral("ADD"),   QStringLiteral("CREATE"),
                                      QStringLiteral("INVITE"), QStringLiteral("EDIT"),  QStringLiteral("SHARE"),
                                      QStringLiteral("RENAME"), QStringLiteral("REQUEST")};
    const QString words = caption.toUpper().remove(QLatin1Char('[')).simplified();
    if (words.startsWith(QLatin1Char('+')))
        return true;
    const QString first = words.section(QLatin1Char(' '), 0, 0).remove(QRegularExpression(QStringLiteral("[^A-Z]")));
    return kOpeners.contains(first);
}

// A read that may answer a list as long as the service's cap: a table read,
// or a procedure that is no count, no one record by its key (get_), no
// access decision. A HEAD counts by its header.
bool readsAList(const localbackend::HttpRequest &request)
{
    if (request.method == QLatin1String("HEAD"))
        return false;
    static const QString kRpc = QStringLiteral("/rest/v1/rpc/");
    if (!request.path.startsWith(kRpc))
        return true;
    QString name = request.path.mid(kRpc.size());
    for (const char *family : {"orvo_console_", "orvo_tovel_", "orvo_"}) {
        if (name.startsWith(QLatin1String(family))) {
            name.remove(0, int(std::strlen(family)));
            break;
        }
    }
    static const QStringList kOne{QStringLiteral("get_"), QStringLiteral("resolve_"), QStringLiteral("current_"),
                                  QStringLiteral("has_"), QStringLiteral("count_")};
    for (const QString &prefix : kOne) {
        if (name.startsWith(prefix))
            return false;
    }
    return !name.endsWith(QLatin1String("_count")) && !name.endsWith(QLatin1String("_counts"));
}

bool inChrome(const QWidget &widget, TovelShellView &shell)
{
    for (const QWidget *at = &widget; at; at = at->parentWidget()) {
        if (at == shell.toolbar() || at == static_cast<QWidget *>(shell.sidebar()))
            return true;
    }
    return false;
}

// What every module's visit adds to, each thing once.
struct Found
{
    CensusProduct product;
    QSet<QString> controls;
    QSet<QString> sheets;
    QSet<QString> lists;
};

// One module, in a console of its own: its page and sub-pages.
class Visit
{
public:
    Visit(Found &found, TovelModule module)
        : m_found(found)
        , m_module(rawValue(module))
        , m_console(WriteBlock::sessionPaused, module)
    {
    }

    void run(TovelModule module)
    {
        m_console.drainRequests();
        look(QStringLiteral("page"));
        for (const ModuleSubarea &subarea : subareas(module)) {
            m_console.shell().applyDestination(TovelDestination::subpageOf(module, subarea.id));
            look(subarea.id);
        }
        readLists();
    }

private:
    // The captions and names of the controls shown now.
    QStringList shownNow()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList shown;
        for (QAbstractButton *button : read_only_detail::shownButtons(m_console.shell()))
            shown.append(button->objectName() + u'|' + writeControlCaption(*button) + u'|' + QString::number(button->isEnabled()));
        return shown;
    }

    // A page fills in as its reads answer: it is looked at once what it shows
    // stays the same for a while.
    void settlePage()
    {
        QStringList before = shownNow();
        for (int look = 0; look < 20; ++look) {
            m_console.drainRequests();
            pauseFor(std::chrono::milliseconds(250));
            const QStringList now = shownNow();
            if (now == before)
                return;
            before = now;
        }
    }

    void look(const QString &page)
    {
        settlePage();
        TovelShellView &shell = m_console.shell();
        QList<QPointer<QAbstractButton>> openers;
        for (QAbstractButton *button : read_only_detail::shownButtons(shell)) {
            const QString caption = writeControlCaption(*button);
            if (!captionStartsAChange(caption))
                continue;
            CensusProduct::Control control{m_module, button->objectName(), caption, inChrome(*button, shell)};
            if (m_found.controls.contains(control.key()))
                continue;
            m_found.controls.insert(control.key());
            m_found.product.controls.push_back(control);
            if (!control.chrome && button->isEnabled() && opensASheet(caption))
                openers.append(button);
        }
        for (const QPointer<QAbstractButton> &button : openers) {
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            const QString openedBy = m_module + u'/' + page + QStringLiteral(": ") + writeControlCaption(*button);
            button->click();
            SheetHost *sheet = nullptr;
            waitUntil([&] { return (sheet = shownSheetUnder(shell)) != nullptr && sheet->content(); },
                      std::chrono::milliseconds(800));
            if (sheet && sheet->content()) {
                const QString name = QString::fromLatin1(sheet->content()->metaObject()->className());
                if (!m_found.sheets.contains(name)) {
                    m_found.sheets.insert(name);
                    m_found.product.sheets.push_back({name, openedBy, !walkFields(*sheet->content()).isEmpty()});
                }
                sheet->setRequested(false);
                QCoreApplication::processEvents();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The reads whose answer was a list.
    void readLists()
    {
        m_console.drainRequests();
        std::map<quint64, QByteArray> answers;
        for (const localbackend::LocalBackend::HandledAnswer &answer : m_console.standIn().backend().handledAnswers())
            answers.emplace(answer.requestId, answer.body);
        for (const localbackend::HttpRequest &request : m_console.standIn().requests()) {
            if (!write_fault_detail::isReadRequest(request) || !request.path.startsWith(QLatin1String("/rest/v1/"))
                || !readsAList(request))
                continue;
            const auto answer = answers.find(request.id);
            if (answer == answers.end() || !QJsonDocument::fromJson(answer->second).isArray())
                continue;
            const QString key = request.method + u' ' + request.path;
            if (m_found.lists.contains(key))
                continue;
            m_found.lists.insert(key);
            m_found.product.lists.push_back({request.method, request.path});
        }
    }

    Found &m_found;
    QString m_module;
    ReadOnlyShell m_console;
};

// A file picker or a message box a press opened waits for the operator: it
// is answered "cancel" so the visit goes on.
void dismissModalDialogs()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (auto *picker = qobject_cast<QFileDialog *>(window))
            picker->reject();
        else if (auto *box = qobject_cast<QMessageBox *>(window))
            box->reject();
    }
}

} // namespace

CensusProduct censusTheProduct()
{
    Found found;
    QTimer dismisser;
    dismisser.setInterval(100);
    QObject::connect(&dismisser, &QTimer::timeout, &dismisser, &dismissModalDialogs);
    dismisser.start();
    // The modules the console opens (the Go menu's, and Settings); the
    // closed ones show no page.
    QList<TovelModule> modules = menuModules();
    for (const TovelModule module : utilityModules()) {
        if (!modules.contains(module))
            modules.append(module);
    }
    for (const TovelModule module : std::as_const(modules)) {
        Visit visit(found, module);
        visit.run(module);
    }
    return found.product;
}

} // namespace orvo::test
