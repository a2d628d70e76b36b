#include "localbackend/documents/DocumentsPrint.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <variant>

namespace orvo::localbackend {

// The printing's own helpers, apart from the stand-in's other files (which
// share a translation unit in a unity build).
namespace documents_print {
namespace {

using Person = SheetPrint::Person;
using Place = SheetPrint::Place;
using Line = SheetPrint::Line;
using Contact = SheetPrint::Contact;

// --- what a page is made of ---

struct TextOp
{
    QRectF rect;
    QFont font;
    QColor color;
    int flags = 0;
    QString text;
};
struct RuleOp
{
    QLineF line;
    QColor color;
    qreal width = 0.5;
};
struct FillOp
{
    QRectF rect;
    QColor color;
};
using Op = std::variant<TextOp, RuleOp, FillOp>;

const QColor kInk(0x14, 0x14, 0x14);
const QColor kMuted(0x5C, 0x5C, 0x5C);
const QColor kRule(0xC8, 0xC8, 0xC8);
const QColor kBand(0xF1, 0xF1, 0xEF);

constexpr qreal kMargin = 48;
constexpr qreal kFooterRoom = 36;

// The faces the console prints with; registered once per process.
struct Faces
{
    QString text = QStringLiteral("Inter");
    QString mono = QStringLiteral("JetBrains Mono");
};

const Faces &faces()
{
    static const Faces registered = [] {
        Faces found;
        QStringList families;
        for (const char *file : {":/tovel/fonts/Inter-Regular.otf", ":/tovel/fonts/Inter-Bold.otf",
                                 ":/tovel/fonts/JetBrainsMono-Regular.ttf", ":/tovel/fonts/JetBrainsMono-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            if (id >= 0)
                families.append(QFontDatabase::applicationFontFamilies(id));
        }
        if (!families.contains(found.text))
            found.text = QFont().family();
        if (!families.contains(found.mono))
            found.mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        return found;
    }();
    return registered;
}

// Without shaping: the face's contextual forms (a colon between figures, a
// plus before them) would reach the PDF's text as other characters, and a
// copied or searched time would not read as it was typed.
QFont printFont(const QString &family, qreal size, bool bold)
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont textFont(qreal size, bool bold = false)
{
    return printFont(faces().text, size, bold);
}

QFont monoFont(qreal size, bool bold = false)
{
    return printFont(faces().mono, size, bold);
}

// Lays content out top to bottom, page by page; nothing is drawn until every
// page is known, so each can say "Page i of n".
class Pages
{
public:
    Pages(QPaintDevice &device, QSizeF page)
        : m_device(device)
        , m_page(page)
    {
        m_pages.append(QList<Op>());
        m_y = kMargin;
    }

    qreal left() const { return kMargin; }
    qreal width() const { return m_page.width() - 2 * kMargin; }
    qreal bottom() const { return m_page.height() - kMargin - kFooterRoom; }
    qreal y() const { return m_y; }

    void space(qreal points) { m_y += points; }
    void newPage()
    {
        m_pages.append(QList<Op>());
        m_y = kMargin;
    }
    // Starts a new page unless `height` still fits on this one.
    void keep(qreal height)
    {
        if (m_y + height > bottom() && m_y > kMargin)
            newPage();
    }

    qreal heightOf(const QString &text, const QFont &font, qreal width) const
    {
        const QFontMetricsF metrics(font, &m_device);
        if (text.isEmpty())
            return metrics.height();
        return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }

    // One block of text, wrapped; it moves to the next page whole.
    void block(const QString &text, const QFont &font, const QColor &color, qreal indent = 0, qreal after = 4)
    {
        const qreal w = width() - indent;
        const qreal h = heightOf(text, font, w);
        keep(h);
        put(TextOp{QRectF(left() + indent, m_y, w, h), font, color, Qt::TextWordWrap | Qt::AlignLeft, text});
        m_y += h + after;
    }

    // Running text, line by line, so that a long note or body breaks across
    // pages; paragraphs as typed.
    void paragraphs(const QString &text, const QFont &font, const QColor &color, qreal indent = 0, qreal after = 6)
    {
        const qreal w = width() - indent;
        const QFontMetricsF metrics(font, &m_device);
        const QStringList parts = text.split(u'\n');
        for (qsizetype p = 0; p < parts.size(); ++p) {
            const QString &part = parts.at(p);
            if (part.trimmed().isEmpty()) {
                m_y += metrics.lineSpacing() * 0.6;
                continue;
            }
            QTextLayout layout(part, font, &m_device);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            while (true) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(w);
            }
            layout.endLayout();
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                const qreal h = metrics.lineSpacing();
                keep(h);
                put(TextOp{QRectF(left() + indent, m_y, w, h), font, color, Qt::AlignLeft | Qt::TextSingleLine,
                           part.mid(line.textStart(), line.textLength())});
                m_y += h;
            }
        }
        m_y += after;
    }

    // Cells side by side at given widths; the row moves to the next page whole.
    struct Cell
    {
        QString text;
        QFont font;
        QColor color;
        qreal width;
        int align = Qt::AlignLeft;
    };
    void row(const QList<Cell> &cells, qreal after = 4, bool band = false)
    {
        qreal h = 0;
        for (const Cell &cell : cells)
            h = std::max(h, heightOf(cell.text, cell.font, cell.width));
        keep(h);
        if (band)
            put(FillOp{QRectF(left() - 4, m_y - 2, width() + 8, h + 4), kBand});
        qreal x = left();
        for (const Cell &cell : cells) {
            if (!cell.text.isEmpty())
                put(TextOp{QRectF(x, m_y, cell.width, h), cell.font, cell.color, Qt::TextWordWrap | cell.align,
                           cell.text});
            x += cell.width;
        }
        m_y += h + after;
    }

    // An outlined square at the right edge, level with what comes next, its
    // caption under it; nothing moves.
    void square(qreal side, const QString &caption)
    {
        keep(side + 20);
        const QRectF box(left() + width() - side, m_y, side, side);
        for (const QLineF &edge : {QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                                   QLineF(box.bottomRight(), box.bottomLeft()), QLineF(box.bottomLeft(), box.topLeft())})
            put(RuleOp{edge, kMuted, 0.75});
        put(TextOp{QRectF(box.left() - 40, box.bottom() + 4, side + 40, 14), monoFont(6.5), kMuted,
                   Qt::AlignRight | Qt::TextSingleLine, caption});
    }

    void rule(qreal after = 8, qreal span = 0)
    {
        put(RuleOp{QLineF(left(), m_y, left() + (span > 0 ? span : width()), m_y), kRule});
        m_y += after;
    }

    // A section's heading with a rule under it, kept with some room after it.
    void heading(const QString &text)
    {
        keep(60);
        space(10);
        block(text.toUpper(), monoFont(8.5, true), kMuted, 0, 3);
        rule(8);
    }

    // Draws every page with its footer.
    void paint(QPainter &painter, QPagedPaintDevice &device, const QString &footer) const
    {
        for (qsizetype i = 0; i < m_pages.size(); ++i) {
            if (i > 0)
                device.newPage();
            for (const Op &op : m_pages.at(i)) {
                if (const auto *text = std::get_if<TextOp>(&op)) {
                    painter.setFont(text->font);
                    painter.setPen(text->color);
                    painter.drawText(text->rect, text->flags, text->text);
                } else if (const auto *rule = std::get_if<RuleOp>(&op)) {
                    painter.setPen(QPen(rule->color, rule->width));
                    painter.drawLine(rule->line);
                } else if (const auto *fill = std::get_if<FillOp>(&op)) {
                    painter.fillRect(fill->rect, fill->color);
                }
            }
            const qreal top = m_page.height() - kMargin - 14;
            painter.setPen(QPen(kRule, 0.5));
            painter.drawLine(QLineF(left(), top - 6, left() + width(), top - 6));
            painter.setFont(textFont(7.5));
            painter.setPen(kMuted);
            const QString count = QStringLiteral("Page %1 of %2").arg(i + 1).arg(m_pages.size());
            painter.drawText(QRectF(left(), top, width(), 20), Qt::AlignRight | Qt::TextSingleLine, count);
            if (!footer.isEmpty()) {
                const QFontMetricsF metrics(painter.font(), &device);
                const QString shown = metrics.elidedText(footer.simplified(), Qt::ElideRight, width() - 80);
                painter.drawText(QRectF(left(), top, width() - 80, 20), Qt::AlignLeft | Qt::TextSingleLine, shown);
            }
        }
    }

private:
    void put(Op op) { m_pages.last().append(std::move(op)); }

    QPaintDevice &m_device;
    QSizeF m_page;
    QList<QList<Op>> m_pages;
    qreal m_y = 0;
};

// The writer's own creation stamp is the only part that changes from one
// run to the next: it becomes a fixed one of the same length, so the
// cross-reference offsets hold.
QByteArray withFixedCreationDate(QByteArray pdf)
{
    static const QByteArray key = "/CreationDate (";
    const qsizetype at = pdf.indexOf(key);
    if (at < 0)
        return pdf;
    const qsizetype open = at + key.size() - 1;
    const qsizetype close = pdf.indexOf(')', open);
    if (close < 0)
        return pdf;
    QByteArray fixed = "(D:20000101000000Z)";
    const qsizetype length = close - open + 1;
    if (fixed.size() > length)
        return pdf;
    fixed.append(QByteArray(length - fixed.size(), ' '));
    pdf.replace(open, length, fixed);
    return pdf;
}

bool canPrint()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

template <typename Lay>
std::optional<QByteArray> printPages(const QString &title, QPageSize::PageSizeId size, const QString &footer, Lay lay)
{
    if (!canPrint())
        return std::nullopt;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Orvo Tovel"));
        writer.setTitle(title);
        writer.setPageLayout(QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        const QSizeF page = QPageSize(size).size(QPageSize::Point);
        Pages pages(writer, page);
        lay(pages);
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.setRenderHint(QPainter::TextAntialiasing);
        pages.paint(painter, writer, footer);
        painter.end();
    }
    return withFixedCreationDate(buffer.data());
}

// --- what the texts say ---

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 12);
    return {};
}

// A stored list travels as an array or as text holding one.
QJsonArray list(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isArray())
        return value.toArray();
    if (value.isString())
        return QJsonDocument::fromJson(value.toString().toUtf8()).array();
    return {};
}

QString shortTime(const QString &time)
{
    return time.trimmed().left(5);
}

QString longDay(const QString &day)
{
    const QDate date = QDate::fromString(day.trimmed().left(10), Qt::ISODate);
    if (!date.isValid())
        return day.trimmed();
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(date, QStringLiteral("dddd d MMMM yyyy"));
}

// The roles a sheet enables, in print order: key, label, department, repeatable.
struct Role
{
    const char *key;
    const char *label;
    const char *department;
    bool repeatable;
};

const QList<Role> &roles()
{
    static const QList<Role> all{
        {"photographer", "Photographer", "photo", false},
        {"photographer_agent", "Photographer agent", "photo", false},
        {"photographer_producer", "Photographer Producer", "photo", false},
        {"digital_operator", "Digital Operator", "photo", false},
        {"photo_assistant", "Photo assistant", "photo", true},
        {"stylist", "Stylist", "styling", false},
        {"stylist_agent", "Stylist Agent", "styling", false},
        {"stylist_producer", "Stylist Producer", "styling", false},
        {"stylist_assistant", "Stylist assistant", "styling", true},
        {"talent", "Talent", "talent", false},
        {"talent_agent", "Talent agent", "talent", false},
        {"casting_director", "Casting director", "talent", false},
        {"hair", "Hair Stylist", "beauty", false},
        {"hair_agent", "Hair Agent", "beauty", false},
        {"hair_producer", "Hair Producer", "beauty", false},
        {"hair_assistant", "Hair assistant", "beauty", true},
        {"make_up", "Makeup Artist", "beauty", false},
        {"make_up_agent", "Makeup Agent", "beauty", false},
        {"make_up_producer", "Makeup Producer", "beauty", false},
        {"make_up_assistant", "Makeup assistant", "beauty", true},
        {"manicurist", "Manicurist", "beauty", false},
        {"manicurist_assistant", "Manicurist assistant", "beauty", true},
        {"groomer", "Groomer", "beauty", false},
        {"groomer_agent", "Groomer Agent", "beauty", false},
        {"groomer_assistant", "Groomer assistant", "beauty", true},
        {"producer", "Producer", "production", false},
        {"production_assistant", "Production assistant", "production", true},
        {"creative_director", "Creative director", "production", false},
        {"art_director", "Art Director", "production", false},
        {"editor_in_chief", "Editor-In-Chief", "production", false},
        {"creative_director_assistant", "Creative director assistant", "production", true},
        {"movement_director", "Movement director", "production", false},
        {"movement_director_assistant", "Movement director assistant", "production", true},
        {"set_designer", "Set designer", "production", false},
        {"set_designer_assistant", "Set designer assistant", "production", true},
        {"driver", "Driver", "production", false},
        {"location_contact", "Location contact", "production", false},
        {"catering_contact", "Catering contact", "catering", false},
    };
    return all;
}

const QStringList &departmentOrder()
{
    static const QStringList order{QStringLiteral("photo"),      QStringLiteral("styling"),  QStringLiteral("talent"),
                                   QStringLiteral("beauty"),     QStringLiteral("production"), QStringLiteral("catering"),
                                   QStringLiteral("other")};
    return order;
}

QString departmentLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("photo"), QStringLiteral("Photo")},         {QStringLiteral("styling"), QStringLiteral("Styling")},
        {QStringLiteral("talent"), QStringLiteral("Talent")},       {QStringLiteral("beauty"), QStringLiteral("Beauty")},
        {QStringLiteral("production"), QStringLiteral("Production")}, {QStringLiteral("catering"), QStringLiteral("Catering")},
        {QStringLiteral("other"), QStringLiteral("Other")}};
    return labels.value(key, QStringLiteral("Other"));
}

qsizetype roleRank(const QString &key)
{
    for (qsizetype i = 0; i < roles().size(); ++i) {
        if (key == QLatin1String(roles().at(i).key))
            return i;
    }
    return roles().size();
}

QString roleLabel(const Person &person)
{
    if (person.roleKey == QLatin1String("custom"))
        return person.roleLabel.trimmed().isEmpty() ? QStringLiteral("Custom") : person.roleLabel;
    for (const Role &role : roles()) {
        if (person.roleKey == QLatin1String(role.key)) {
            const QString label = QString::fromLatin1(role.label);
            return role.repeatable ? label + u' ' + QString::number(person.slot) : label;
        }
    }
    return person.roleKey;
}

QString departmentOf(const Person &person)
{
    if (departmentOrder().contains(person.department))
        return person.department;
    for (const Role &role : roles()) {
        if (person.roleKey == QLatin1String(role.key))
            return QString::fromLatin1(role.department);
    }
    return QStringLiteral("other");
}

// An American time zone prints on US Letter; every other on A4.
QPageSize::PageSizeId paperFor(const QString &zone)
{
    for (const char *prefix : {"America/", "US/", "Canada/"}) {
        if (zone.startsWith(QLatin1String(prefix)))
            return QPageSize::Letter;
    }
    return QPageSize::A4;
}

QString joined(const QStringList &parts, const QString &separator = QStringLiteral(" \u00b7 "))
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept.append(part);
    }
    return kept.join(separator);
}

void fact(Pages &pages, const QString &label, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    const qreal labelWidth = 130;
    pages.row({{label, monoFont(8), kMuted, labelWidth},
               {value, textFont(10), kInk, pages.width() - labelWidth}},
              3);
}

} // namespace
} // namespace documents_print

SheetPrint SheetPrint::fromPreview(const QJsonObject &body)
{
    using namespace documents_print;
    SheetPrint sheet;
    sheet.title = text(body, "productionTitle");
    sheet.unit = text(body, "unitLabel");
    sheet.client = text(body, "clientName");
    sheet.date = text(body, "productionDate");
    sheet.timezone = text(body, "timezone");
    sheet.generalCall = text(body, "generalCall");
    sheet.estimatedWrap = text(body, "estimatedWrap");
    sheet.locationName = text(body, "locationName");
    sheet.locationAddress = text(body, "locationAddress");
    sheet.locationNotes = text(body, "locationNotes");
    for (const QJsonValue &value : list(body, "locations"))
        sheet.locations.append({text(value.toObject(), "label"), text(value.toObject(), "address")});
    sheet.hospitalName = text(body, "hospitalName");
    sheet.hospitalAddress = text(body, "hospitalAddress");
    sheet.hospitalPhone = text(body, "hospitalPhone");
    sheet.weatherNote = text(body, "weatherNote");
    sheet.generalNotes = text(body, "generalNotes");
    for (const QJsonValue &value : list(body, "team")) {
        const QJsonObject row = value.toObject();
        Person person;
        person.roleKey = text(row, "key");
        person.slot = row.value(QStringLiteral("slot")).toInteger(1);
        person.roleLabel = text(row, "customLabel");
        person.department = text(row, "department");
        person.name = text(row, "name");
        person.email = text(row, "email");
        person.phone = text(row, "phone");
        person.onSet = row.value(QStringLiteral("onSet")).toBool(true);
        person.callTime = sheet.generalCall;
        person.callLocationName = text(row, "callLocationName");
        person.callLocationAddress = text(row, "callLocationAddress");
        person.personalNote = text(row, "personalNote");
        sheet.team.append(person);
    }
    for (const QJsonValue &value : list(body, "schedule"))
        sheet.schedule.append({text(value.toObject(), "time"), text(value.toObject(), "label")});
    for (const QJsonValue &value : list(body, "contacts")) {
        const QJsonObject row = value.toObject();
        sheet.contacts.append({text(row, "name"), text(row, "role"), text(row, "phone"), text(row, "email")});
    }
    sheet.publicState = text(body, "publicState");
    sheet.revision = body.value(QStringLiteral("revision")).toInteger();
    sheet.letterheadFooter = text(body, "letterheadFooter");
    return sheet;
}

SheetPrint SheetPrint::fromStored(const QJsonObject &stored, const QList<QJsonObject> &crew)
{
    using namespace documents_print;
    SheetPrint sheet;
    sheet.title = text(stored, "production_title");
    sheet.unit = text(stored, "unit_label");
    sheet.client = text(stored, "client_name");
    sheet.date = text(stored, "production_date");
    sheet.timezone = text(stored, "timezone");
    sheet.generalCall = text(stored, "general_call");
    sheet.estimatedWrap = text(stored, "estimated_wrap");
    sheet.locationName = text(stored, "location_name");
    sheet.locationAddress = text(stored, "location_address");
    sheet.locationNotes = text(stored, "location_notes");
    for (const QJsonValue &value : list(stored, "locations"))
        sheet.locations.append({text(value.toObject(), "label"), text(value.toObject(), "address")});
    sheet.hospitalName = text(stored, "hospital_name");
    sheet.hospitalAddress = text(stored, "hospital_address");
    sheet.hospitalPhone = text(stored, "hospital_phone");
    sheet.weatherNote = text(stored, "weather_note");
    sheet.generalNotes = text(stored, "general_notes");
    for (const QJsonObject &row : crew) {
        Person person;
        person.roleKey = text(row, "role_key");
        person.slot = row.value(QStringLiteral("slot_index")).toInteger(1);
        person.roleLabel = text(row, "role_label");
        person.department = text(row, "department");
        person.name = text(row, "full_name");
        person.email = text(row, "email");
        person.phone = text(row, "phone_override").trimmed().isEmpty() ? text(row, "phone") : text(row, "phone_override");
        person.onSet = row.value(QStringLiteral("on_set")).toBool(true);
        const QString own = text(row, "effective_call_time").isEmpty() ? text(row, "call_time")
                                                                       : text(row, "effective_call_time");
        person.callTime = own.trimmed().isEmpty() ? sheet.generalCall : own;
        person.callLocationName = text(row, "call_location_name");
        person.callLocationAddress = text(row, "call_location_address");
        person.personalNote = text(row, "personal_note");
        sheet.team.append(person);
    }
    for (const QJsonValue &value : list(stored, "schedule"))
        sheet.schedule.append({text(value.toObject(), "time"), text(value.toObject(), "label")});
    for (const QJsonValue &value : list(stored, "contacts")) {
        const QJsonObject row = value.toObject();
        sheet.contacts.append({text(row, "name"), text(row, "role"), text(row, "phone"), text(row, "email")});
    }
    sheet.publicState = text(stored, "public_state");
    sheet.revision = stored.value(QStringLiteral("revision")).toInteger();
    return sheet;
}

LetterPrint LetterPrint::fromPreview(const QJsonObject &body)
{
    using namespace documents_print;
    LetterPrint letter;
    letter.addresseeMode = text(body, "addresseeMode");
    letter.bearerName = text(body, "bearerName");
    letter.projectTitle = text(body, "projectTitle");
    letter.issueLabel = text(body, "issueLabel");
    letter.issuedPlace = text(body, "issuedPlace");
    letter.issuedOn = text(body, "issuedOn");
    letter.bodyText = text(body, "bodyText");
    letter.signatoryName = text(body, "signatoryName");
    letter.signatoryTitle = text(body, "signatoryTitle");
    return letter;
}

LetterPrint LetterPrint::fromStored(const QJsonObject &row)
{
    using namespace documents_print;
    LetterPrint letter;
    letter.addresseeMode = text(row, "addressee_mode");
    letter.bearerName = text(row, "bearer_name");
    letter.projectTitle = text(row, "project_title");
    letter.issueLabel = text(row, "issue_label");
    letter.seasonLabel = text(row, "season_label");
    letter.expectedRelease = text(row, "expected_release");
    letter.pageExtent = text(row, "page_extent");
    letter.photographerName = text(row, "photographer_name");
    letter.talentName = text(row, "talent_name");
    letter.shootDate = text(row, "shoot_date");
    letter.shootLocation = text(row, "shoot_location");
    letter.issuedPlace = text(row, "issued_place");
    letter.issuedOn = text(row, "issued_on");
    letter.validFrom = text(row, "valid_from");
    letter.validUntil = text(row, "valid_until");
    letter.bodyText = text(row, "body_text");
    letter.signatoryName = text(row, "signatory_name");
    letter.signatoryTitle = text(row, "signatory_title");
    letter.token = text(row, "token");
    return letter;
}

std::optional<QByteArray> printCallSheet(const SheetPrint &sheet)
{
    using namespace documents_print;
    const QString title = sheet.title.isEmpty() ? QStringLiteral("Call sheet") : sheet.title;
    return printPages(title, paperFor(sheet.timezone), sheet.letterheadFooter, [&sheet, &title](Pages &pages) {
        // The header: what, which day, whose.
        QString state;
        if (sheet.publicState == QLatin1String("draft"))
            state = QStringLiteral("DRAFT");
        else if (sheet.publicState == QLatin1String("cancelled"))
            state = QStringLiteral("CANCELLED");
        else if (sheet.publicState == QLatin1String("past"))
            state = QStringLiteral("PAST");
        const QString kicker = joined({QStringLiteral("CALL SHEET"), state,
                                       sheet.revision > 0 ? QStringLiteral("REVISION %1").arg(sheet.revision) : QString()});
        pages.block(kicker, monoFont(8.5, true), kMuted, 0, 6);
        pages.block(title, textFont(22, true), kInk, 0, 4);
        pages.block(joined({sheet.unit, sheet.client}), textFont(11), kMuted, 0, 2);
        pages.block(longDay(sheet.date), textFont(11), kInk, 0, 12);

        // The day at a glance: the general call, the wrap, the zone.
        const qreal third = pages.width() / 3;
        pages.row({{QStringLiteral("GENERAL CALL"), monoFont(8, true), kMuted, third},
                   {QStringLiteral("ESTIMATED WRAP"), monoFont(8, true), kMuted, third},
                   {QStringLiteral("TIME ZONE"), monoFont(8, true), kMuted, third}},
                  2);
        pages.row({{sheet.generalCall.isEmpty() ? QStringLiteral("\u2014") : shortTime(sheet.generalCall),
                    textFont(26, true), kInk, third},
                   {sheet.estimatedWrap.isEmpty() ? QStringLiteral("\u2014") : shortTime(sheet.estimatedWrap),
                    textFont(16, true), kInk, third},
                   {sheet.timezone, textFont(11), kInk, third}},
                  8);

        const bool hasPlace = !sheet.locationName.trimmed().isEmpty() || !sheet.locationAddress.trimmed().isEmpty()
                              || !sheet.locationNotes.trimmed().isEmpty() || !sheet.locations.isEmpty();
        if (hasPlace) {
            pages.heading(QStringLiteral("Locations"));
            if (!sheet.locationName.trimmed().isEmpty())
                pages.block(sheet.locationName, textFont(12, true), kInk, 0, 1);
            if (!sheet.locationAddress.trimmed().isEmpty())
                pages.block(sheet.locationAddress, textFont(10), kInk, 0, 2);
            if (!sheet.locationNotes.trimmed().isEmpty())
                pages.paragraphs(sheet.locationNotes, textFont(10), kMuted, 0, 4);
            for (qsizetype i = 0; i < sheet.locations.size(); ++i) {
                const Place &place = sheet.locations.at(i);
                fact(pages, place.label.trimmed().isEmpty() ? QStringLiteral("Location %1").arg(i + 1) : place.label,
                     place.address);
            }
        }

        QList<Line> lines;
        for (const Line &line : sheet.schedule) {
            if (!line.label.trimmed().isEmpty() || !line.time.trimmed().isEmpty())
                lines.append(line);
        }
        if (!lines.isEmpty()) {
            pages.heading(QStringLiteral("Schedule"));
            for (const Line &line : lines)
                pages.row({{shortTime(line.time), monoFont(10, true), kInk, 70},
                           {line.label, textFont(10), kInk, pages.width() - 70}},
                          3);
        }

        // The team by department; empty slots do not print.
        QList<Person> team;
        for (const Person &person : sheet.team) {
            if (!person.name.trimmed().isEmpty())
                team.append(person);
        }
        if (!team.isEmpty()) {
            pages.heading(QStringLiteral("Team"));
            std::stable_sort(team.begin(), team.end(), [](const Person &a, const Person &b) {
                const qsizetype da = departmentOrder().indexOf(departmentOf(a));
                const qsizetype db = departmentOrder().indexOf(departmentOf(b));
                if (da != db)
                    return da < db;
                if (roleRank(a.roleKey) != roleRank(b.roleKey))
                    return roleRank(a.roleKey) < roleRank(b.roleKey);
                return a.slot < b.slot;
            });
            const qreal roleWidth = 130;
            const qreal callWidth = 56;
            const qreal nameWidth = pages.width() - roleWidth - callWidth;
            QString department;
            for (const Person &person : team) {
                if (departmentOf(person) != department) {
                    department = departmentOf(person);
                    pages.keep(40);
                    pages.space(4);
                    pages.block(departmentLabel(department).toUpper(), monoFont(8, true), kInk, 0, 3);
                }
                QStringList details{person.name};
                const QString reach = joined({person.phone, person.email});
                if (!reach.isEmpty())
                    details.append(reach);
                const QString place = joined({person.callLocationName, person.callLocationAddress}, QStringLiteral(", "));
                if (!place.isEmpty())
                    details.append(QStringLiteral("Call at ") + place);
                if (!person.onSet)
                    details.append(QStringLiteral("Not on set"));
                pages.row({{roleLabel(person), textFont(9), kMuted, roleWidth},
                           {details.join(u'\n'), textFont(10), kInk, nameWidth},
                           {person.callTime.trimmed().isEmpty() ? QStringLiteral("\u2014") : shortTime(person.callTime),
                            monoFont(10, true), kInk, callWidth, Qt::AlignRight}},
                          person.personalNote.trimmed().isEmpty() ? 6 : 1);
                if (!person.personalNote.trimmed().isEmpty())
                    pages.paragraphs(person.personalNote, textFont(9), kMuted, roleWidth, 6);
            }
        }

        QList<Contact> contacts;
        for (const Contact &contact : sheet.contacts) {
            if (!joined({contact.name, contact.phone, contact.email}).isEmpty())
                contacts.append(contact);
        }
        if (!contacts.isEmpty()) {
            pages.heading(QStringLiteral("Contacts"));
            for (const Contact &contact : contacts) {
                QString role = contact.role.trimmed();
                if (role.compare(QLatin1String("production"), Qt::CaseInsensitive) == 0)
                    role = QStringLiteral("Production contact");
                else if (role.compare(QLatin1String("location"), Qt::CaseInsensitive) == 0)
                    role = QStringLiteral("Location contact");
                pages.row({{role, textFont(9), kMuted, 130},
                           {joined({contact.name, contact.phone, contact.email}), textFont(10), kInk, pages.width() - 130}},
                          3);
            }
        }

        const bool safety = !joined({sheet.hospitalName, sheet.hospitalAddress, sheet.hospitalPhone}).isEmpty();
        if (safety || !sheet.weatherNote.trimmed().isEmpty()) {
            pages.heading(QStringLiteral("Safety and weather"));
            fact(pages, QStringLiteral("HOSPITAL"), sheet.hospitalName);
            fact(pages, QStringLiteral("ADDRESS"), sheet.hospitalAddress);
            fact(pages, QStringLiteral("PHONE"), sheet.hospitalPhone);
            fact(pages, QStringLiteral("WEATHER"), sheet.weatherNote);
        }

        if (!sheet.generalNotes.trimmed().isEmpty()) {
            pages.heading(QStringLiteral("Notes"));
            pages.paragraphs(sheet.generalNotes, textFont(10), kInk);
        }
    });
}

std::optional<QByteArray> printLetter(const LetterPrint &letter)
{
    using namespace documents_print;
    const QString title = letter.projectTitle.isEmpty() ? QStringLiteral("Letter of responsibility") : letter.projectTitle;
    return printPages(title, QPageSize::A4, letter.letterheadFooter, [&letter](Pages &pages) {
        // The letterhead: the workspace's own line heads the page too.
        if (!letter.letterheadFooter.trimmed().isEmpty()) {
            pages.block(letter.letterheadFooter.simplified(), textFont(9), kMuted, 0, 4);
            pages.rule(18);
        }
        pages.block(QStringLiteral("LETTER OF RESPONSIBILITY"), monoFont(9, true), kMuted, 0, 6);
        pages.block(letter.projectTitle, textFont(20, true), kInk, 0, 2);
        pages.block(joined({letter.issueLabel, letter.seasonLabel}), textFont(11), kMuted, 0, 14);

        const QString day = letter.issuedOn.trimmed().isEmpty() ? QDate::currentDate().toString(Qt::ISODate)
                                                                : letter.issuedOn;
        pages.block(joined({letter.issuedPlace, longDay(day)}, QStringLiteral(", ")), textFont(10), kInk, 0, 12);

        const bool named = letter.addresseeMode != QLatin1String("unaddressed");
        fact(pages, QStringLiteral("BEARER"), named ? letter.bearerName : QStringLiteral("To whom it may concern"));
        fact(pages, QStringLiteral("PROJECT"), letter.projectTitle);
        fact(pages, QStringLiteral("ISSUE"), letter.issueLabel);
        fact(pages, QStringLiteral("SEASON"), letter.seasonLabel);
        fact(pages, QStringLiteral("RELEASE"), letter.expectedRelease);
        fact(pages, QStringLiteral("PAGES"), letter.pageExtent);
        fact(pages, QStringLiteral("PHOTOGRAPHER"), letter.photographerName);
        fact(pages, QStringLiteral("TALENT"), letter.talentName);
        fact(pages, QStringLiteral("SHOOT DATE"), letter.shootDate.isEmpty() ? QString() : longDay(letter.shootDate));
        fact(pages, QStringLiteral("SHOOT LOCATION"), letter.shootLocation);
        fact(pages, QStringLiteral("VALID FROM"), letter.validFrom.isEmpty() ? QString() : longDay(letter.validFrom));
        fact(pages, QStringLiteral("VALID UNTIL"), letter.validUntil.isEmpty() ? QString() : longDay(letter.validUntil));
        pages.space(14);

        pages.paragraphs(letter.bodyText, textFont(11), kInk, 0, 28);

        // Room to sign above the name; the verification code beside it (a
        // stand-in for the code the page answers, of the same size).
        pages.keep(110);
        pages.square(72, letter.token.isEmpty() ? QStringLiteral("VERIFICATION CODE")
                                                : QStringLiteral("VERIFY ") + letter.token.left(8).toUpper());
        pages.space(40);
        pages.rule(6, pages.width() / 2);
        pages.block(letter.signatoryName, textFont(11, true), kInk, 0, 1);
        pages.block(letter.signatoryTitle, textFont(10), kMuted, 0, 2);
    });
}

std::optional<QByteArray> printCatering(const SheetPrint &sheet, const QList<QJsonObject> &dietary)
{
    using namespace documents_print;
    const QString title = (sheet.title.isEmpty() ? QStringLiteral("Call sheet") : sheet.title) + QStringLiteral(" \u2014 catering");
    return printPages(title, paperFor(sheet.timezone), sheet.letterheadFooter, [&](Pages &pages) {
        pages.block(QStringLiteral("CATERING"), monoFont(8.5, true), kMuted, 0, 6);
        pages.block(sheet.title, textFont(20, true), kInk, 0, 2);
        pages.block(longDay(sheet.date), textFont(11), kInk, 0, 12);
        pages.heading(QStringLiteral("Team"));
        for (qsizetype i = 0; i < sheet.team.size(); ++i) {
            const Person &person = sheet.team.at(i);
            if (person.name.trimmed().isEmpty())
                continue;
            const QJsonObject record = i < dietary.size() ? dietary.at(i) : QJsonObject();
            QStringList eats;
            for (const QJsonValue &choice : record.value(QStringLiteral("out_selections")).toArray())
                eats.append(choice.toString().replace(u'_', u' '));
            const QString state = record.value(QStringLiteral("out_state")).toString();
            QString said = state == QLatin1String("none") ? QStringLiteral("No requirements")
                           : eats.isEmpty()                ? QStringLiteral("Not provided")
                                                           : eats.join(QStringLiteral(", "));
            const QString note = record.value(QStringLiteral("out_note")).toString();
            if (!note.trimmed().isEmpty())
                said += QStringLiteral(" \u2014 ") + note;
            pages.row({{person.name, textFont(10), kInk, 180},
                       {said, textFont(10), kInk, pages.width() - 180}},
                      4);
        }
    });
}

} // namespace orvo::localbackend
