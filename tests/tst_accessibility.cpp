// What assistive technology sees, through Qt's accessibility interfaces:
// every caption, text block, picture, button, group box, list entry and tab
// of the main window reached from the window's own interface, with its
// text, place and actions; the viewer window; change notices; and nothing
// left behind when the windows go.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

#include "app/Imgview.h"
#include "app/main.h"
#include "app/pagebuilder.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/services.h"
#include "toolkit/accessibility/accessible.h"
#include "toolkit/widgets/groupbox.h"
#include "toolkit/widgets/hintwindow.h"
#include "toolkit/widgets/listbox.h"
#include "toolkit/widgets/pagecontrol.h"
#include "toolkit/widgets/surface.h"
#include "toolkit/widgets/textblock.h"
#include "fakes.h"
#include "pagefixture.h"

using namespace zelvanor;
using namespace zelvanor::testing;

namespace {

// Change notices the surfaces send.
struct TNotice {
    QAccessible::Event Type;
    QAccessibleInterface* Interface;
    QString Name;
};
std::vector<TNotice> notices;

void RecordNotice(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    notices.push_back({event->type(), iface, iface ? iface->text(QAccessible::Name) : QString()});
}

// The notices of one kind, in order.
std::vector<TNotice> NoticesOf(QAccessible::Event type)
{
    std::vector<TNotice> found;
    std::copy_if(notices.begin(), notices.end(), std::back_inserter(found),
                 [type](const TNotice& n) { return n.Type == type; });
    return found;
}

// Whether a notice of that kind went out about that interface.
bool Told(QAccessible::Event type, const QAccessibleInterface* iface)
{
    return std::any_of(notices.begin(), notices.end(),
                       [&](const TNotice& n) { return n.Type == type && n.Interface == iface; });
}

// One interface met on a walk down from a window, with the chain of
// interfaces above it.
struct TNode {
    QAccessibleInterface* Interface;
    std::vector<QAccessibleInterface*> Ancestors;

    bool Under(const QAccessibleInterface* ancestor) const
    {
        return std::find(Ancestors.begin(), Ancestors.end(), ancestor) != Ancestors.end();
    }
};

// Every interface below (and including) the root, depth first.
std::vector<TNode> Walk(QAccessibleInterface* root)
{
    std::vector<TNode> nodes;
    std::function<void(QAccessibleInterface*, std::vector<QAccessibleInterface*>&)> visit =
        [&](QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& above) {
            nodes.push_back({iface, above});
            above.push_back(iface);
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface* child = iface->child(i))
                    visit(child, above);
            above.pop_back();
        };
    std::vector<QAccessibleInterface*> above;
    visit(root, above);
    return nodes;
}

QRect GlobalRect(const QWidget* widget, const QRect& rect)
{
    return QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

// Calls for every element of the main window, page by page, group box
// children included.
void ForEachElement(const std::function<void(const TCataloguePage&, const TPageElement&)>& call)
{
    std::function<void(const TCataloguePage&, std::span<const TPageElement>)> each =
        [&](const TCataloguePage& page, std::span<const TPageElement> elements) {
            for (const TPageElement& e : elements) {
                call(page, e);
                each(page, e.Children);
            }
        };
    for (const TCataloguePage& page : Catalogue())
        each(page, page.Elements);
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void treeIsConsistent();
    void everyCaptionIsFoundByItsText_data();
    void everyCaptionIsFoundByItsText();
    void captionPlacesOnScreen();
    void captionsAreReadAsLines_data();
    void captionsAreReadAsLines();
    void groupBoxCaptionIsALineOfItsPage();
    void widgetsAreFoundByTheirText_data();
    void widgetsAreFoundByTheirText();
    void textBlocksGiveTheirFullText_data();
    void textBlocksGiveTheirFullText();
    void picturesAreDescribed_data();
    void picturesAreDescribed();
    void viewerWindowShowsItsCircuit();
    void hintWindowIsATooltip();
    void childrenComeInReadingOrder();
    void childAtFindsTheTopmostChild();
    void clickableCaptionsArePressed_data();
    void clickableCaptionsArePressed();
    void otherCaptionsOfferNoAction();
    void pageTakingNoInputOffersNoPress();
    void linksAreTheCaptionsThatOpenAnAddress_data();
    void linksAreTheCaptionsThatOpenAnAddress();
    void copyNoticeNamesTheIndicator();
    void copyIsAnnounced();
    void eachMessageIsANoticeOfItsOwn();
    void textBlocksAreNamedByTheirCaption_data();
    void textBlocksAreNamedByTheirCaption();
    void textBoxReportsCaretSelectionAndLines();
    void fieldIsReadInUnits_data();
    void fieldIsReadInUnits();
    void fieldIsOneRunWithItsCaretAndSelection();
    void listAndTabRowAreNamed();
    void listEntryHoldsTheFocusOnlyWithTheList();
    void pagesAreTitledByTheirTopCaption_data();
    void pagesAreTitledByTheirTopCaption();
    void textViewIsReadFromTheKeyboardsPosition_data();
    void textViewIsReadFromTheKeyboardsPosition();
    void selectedTabAndTabsOutOfView();
    void itemsComeAndGoWithTheirSurface();
    void viewerPictureTakesTheFocusWhenItOpens();
    void nothingOutlivesTheWindows();

private:
    std::vector<TNode> Tree() const { return Walk(QAccessible::queryAccessibleInterface(form_.get())); }
    QAccessibleInterface* Of(QObject* object) const { return QAccessible::queryAccessibleInterface(object); }
    // The one interface in the main window's tree with this role and name.
    QAccessibleInterface* Find(QAccessible::Role role, const QString& name) const;
    // The interface of a caption or picture, found in the tree by its place.
    QAccessibleInterface* FindItem(std::string_view name) const;

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
    TFakeClipboard clipboard_;
    TFakeOpener opener_;
};

QAccessibleInterface* TestAccessibility::Find(QAccessible::Role role, const QString& name) const
{
    QAccessibleInterface* found = nullptr;
    for (const TNode& node : Tree()) {
        if (node.Interface->role() == role && node.Interface->text(QAccessible::Name) == name) {
            if (found)
                return nullptr;
            found = node.Interface;
        }
    }
    return found;
}

QAccessibleInterface* TestAccessibility::FindItem(std::string_view name) const
{
    const TSurface* surface = Measured(form_->SurfaceOf(name));
    if (!surface)
        return nullptr;
    const QRect expected = GlobalRect(surface, surface->Item(name)->Rect);
    for (const TNode& node : Tree())
        if (!node.Interface->object() && node.Interface->rect() == expected && node.Under(Of(const_cast<TSurface*>(surface))))
            return node.Interface;
    return nullptr;
}

void TestAccessibility::initTestCase()
{
    SetUpProgram(*qApp);
    SetAccessibleNoticeWatch(&RecordNotice);
}

void TestAccessibility::init()
{
    notices.clear();
    clipboard_ = TFakeClipboard();
    opener_ = TFakeOpener();
    QVERIFY(OpenWindows(form_, viewer_, clipboard_, opener_));
}

void TestAccessibility::cleanup()
{
    viewer_.reset();
    form_.reset();
}

// Every child names its parent, and the parent knows its index.
void TestAccessibility::treeIsConsistent()
{
    QAccessibleInterface* root = Of(form_.get());
    QCOMPARE(root->role(), QAccessible::Window);
    QCOMPARE(root->text(QAccessible::Name), QStringLiteral("ZelvanoR"));
    const std::vector<TNode> nodes = Tree();
    QVERIFY(nodes.size() > 150);
    for (const TNode& node : nodes) {
        QVERIFY(node.Interface->isValid());
        if (node.Ancestors.empty())
            continue;
        QAccessibleInterface* parent = node.Ancestors.back();
        QCOMPARE(node.Interface->parent(), parent);
        const int index = parent->indexOfChild(node.Interface);
        QVERIFY(index >= 0);
        QCOMPARE(parent->child(index), node.Interface);
    }
}

// What a caption is named: its text; a plain caption on one line with a
// link, the whole line, as it is read; a plain caption whose words end in
// a letter or a digit, with a full stop after them.
QString NameOfCaption(const TPageElement& e)
{
    static const std::map<std::string_view, QString> lines{
        {"Label51", QStringLiteral("Вариант замены перемычками: НЕВОЗМОЖЕН - ЭТО ПРЕОБРАЗОВАТЕЛЬ.")},
        {"Label52", QStringLiteral("ZelvanoR v1.0.0.")},
        {"Label53", QStringLiteral("Freeware © 2008.")},
        {"Label55", QStringLiteral("Tarvo aka Tarvonik - Программирование.")},
        {"Label57", QStringLiteral("Purrlo - Подбор информации.")},
        {"Label58", QStringLiteral("По мотивам темы FAQ: СТЕКЛЯШКИ В ТЕЛЕФОНАХ NOKIA.")},
        {"Label54", QStringLiteral("sms2wmr Пополнение Webmoney  через смс.")},
    };
    const auto line = lines.find(e.Name);
    return line != lines.end() ? line->second : ToQString(e.Caption);
}

void TestAccessibility::everyCaptionIsFoundByItsText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sameText");  // captions of the page read the same
    ForEachElement([](const TCataloguePage& page, const TPageElement& e) {
        if (e.Kind != TElementKind::Caption)
            return;
        int same = 0;
        ForEachElement([&](const TCataloguePage& p, const TPageElement& other) {
            same += &p == &page && other.Kind == TElementKind::Caption && NameOfCaption(other) == NameOfCaption(e);
        });
        QTest::addRow("%s %s", page.Name.data(), e.Name.data())
            << PagePosition(&page) << ToQString(e.Name) << NameOfCaption(e) << same;
    });
}

// Walking down from the main window finds each caption on its own page
// under its exact text (or line), as static text, a link or a push button,
// at its place on screen, the pages that take no input included; while its
// page is not shown it is there too, invisible.
void TestAccessibility::everyCaptionIsFoundByItsText()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, sameText);
    const TSurface* surface = Measured(form_->SurfaceOf(name.toStdString()));
    const QRect expected = GlobalRect(surface, surface->Item(name.toStdString())->Rect);
    QAccessibleInterface* page = Of(form_->Page(position));
    for (bool shown : {false, true}) {
        form_->PageControl1->SetActivePage(shown ? position : position == 0 ? 1 : 0);
        std::vector<QAccessibleInterface*> found;
        for (const TNode& node : Tree()) {
            const QAccessible::Role role = node.Interface->role();
            if ((role == QAccessible::StaticText || role == QAccessible::Link || role == QAccessible::Button) &&
                node.Interface->text(QAccessible::Name) == text && node.Under(page))
                found.push_back(node.Interface);
        }
        QCOMPARE(int(found.size()), sameText);
        const auto at = std::find_if(found.begin(), found.end(), [&](auto* c) { return c->rect() == expected; });
        QVERIFY(at != found.end());
        QCOMPARE((*at)->state().invisible, !shown);
        QVERIFY(!(*at)->state().disabled);
    }
}

// A caption's place on screen is its box in its surface mapped to the
// screen: for one on the page, one in the group box, and one that grew.
void TestAccessibility::captionPlacesOnScreen()
{
    const auto size = [this](std::string_view name) { return Measured(form_->SurfaceOf(name))->Item(name)->Rect.size(); };
    const QPoint client = form_->mapToGlobal(QPoint(0, 0));
    const QPoint pageOrigin = client + QPoint(103, 8) + QPoint(TPageControl::kPageMargins.left(),
                                                               TPageControl::kPageMargins.top());
    QCOMPARE(FindItem("Label52")->rect(), QRect(pageOrigin + QPoint(48, 16), size("Label52")));
    QCOMPARE(FindItem("Label59")->rect(), QRect(pageOrigin + QPoint(141, 104), size("Label59")));
    const QPoint box = pageOrigin + QPoint(16, 226);
    QCOMPARE(FindItem("Label_wmr")->rect(), QRect(box + QPoint(9, 22), size("Label_wmr")));
    QAccessibleInterface* indicator = FindItem("LbCopied1");
    QCOMPARE(indicator->rect(), QRect(box + QPoint(95, 22), size("LbCopied1")));
    QCOMPARE(indicator->rect().height(), 13);

    // Moving the window moves them on screen.
    form_->move(form_->pos() + QPoint(37, 21));
    QTRY_COMPARE(FindItem("Label_wmr")->rect().topLeft(), box + QPoint(9 + 37, 22 + 21));

    // A caption that gets a longer text grows from its left edge.
    const QRect before = indicator->rect();
    form_->Label_wmrClick();
    QCOMPARE(indicator->rect().topLeft(), before.topLeft());
    QCOMPARE(indicator->rect().size(), size("LbCopied1"));
    QVERIFY(indicator->rect().width() > before.width());
}

void TestAccessibility::captionsAreReadAsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("handler");
    QTest::addColumn<bool>("afterLink");  // stands on one line right of a link "Purrlo"
    QTest::addColumn<QString>("name");
    const int none = int(THandler::None);
    QTest::newRow("ends in a letter, spaces after")
        << "Tarvo aka Tarvonik - Программирование " << none << false << "Tarvo aka Tarvonik - Программирование.";
    QTest::newRow("ends in a digit") << "Freeware © 2008" << none << false << "Freeware © 2008.";
    QTest::newRow("ends in a colon") << "Корпус:" << none << false << "Корпус:";
    QTest::newRow("ends in a bracket") << "Примечание (Nokia) " << none << false << "Примечание (Nokia) ";
    QTest::newRow("ends in a full stop") << "Nokia с интерфейсом MMC." << none << false << "Nokia с интерфейсом MMC.";
    QTest::newRow("a dash alone") << "-" << none << false << "-";
    QTest::newRow("ampersands as drawn") << "Tom && Jerry" << none << false << "Tom & Jerry.";
    QTest::newRow("a link keeps its words") << "Purrlo" << int(THandler::Label56Click) << false << "Purrlo";
    QTest::newRow("a purse keeps its number") << "R173846209358" << int(THandler::Label_wmrClick) << false
                                              << "R173846209358";
    QTest::newRow("beside a link, the whole line")
        << "- Подбор информации" << none << true << "Purrlo - Подбор информации.";
}

// Each caption a screen reader reads among a page's lines ends as a
// sentence, so that lines read one after another are not run together;
// what a link or a push button says is its own text.
void TestAccessibility::captionsAreReadAsLines()
{
    QFETCH(QString, text);
    QFETCH(int, handler);
    QFETCH(bool, afterLink);
    QFETCH(QString, name);
    const std::string caption = text.toStdString();
    const TPageElement link{.Name = "Link", .Left = 4, .Top = 4, .Caption = "Purrlo",
                            .Cursor = TCursorKind::HandPoint, .OnClick = THandler::Label56Click};
    const TPageElement tested{.Name = "Tested", .Left = afterLink ? 60 : 4, .Top = afterLink ? 4 : 30,
                              .Caption = caption, .OnClick = THandler(handler)};
    const TPageElement elements[] = {link, tested};
    const TCataloguePage record{"Test", "Test", "Test", true, elements};
    std::unique_ptr<TPage> page(BuildPage(record, [](THandler) {}, nullptr));
    QAccessibleInterface* iface = Of(page.get());
    QCOMPARE(iface->childCount(), 2);
    QAccessibleInterface* found = iface->child(1);
    QCOMPARE(found->text(QAccessible::Name), name);
    // The caption still shows its text as it is.
    QCOMPARE(page->Item("Tested")->Text, text);
}

// The caption a group box draws into its frame is a line of the page the
// box stands on, read just before the box and not among the box's own
// children (the box is named by it): static text, related to nothing, at
// the place it is drawn, shown and hidden with its page.
void TestAccessibility::groupBoxCaptionIsALineOfItsPage()
{
    auto* group = form_->findChild<TGroupBox*>(QStringLiteral("GroupBox3"));
    QAccessibleInterface* page = Of(form_->Page(10));
    QAccessibleInterface* box = Of(group);
    const int at = page->indexOfChild(box);
    QVERIFY(at > 0);
    QAccessibleInterface* title = page->child(at - 1);
    QCOMPARE(title->role(), QAccessible::StaticText);
    QCOMPARE(title->text(QAccessible::Name), QStringLiteral("Спасибо можно говорить сюда:"));
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Спасибо можно говорить сюда:"));
    QCOMPARE(title->parent(), page);
    QCOMPARE(page->indexOfChild(title), at - 1);
    for (int i = 0; i < box->childCount(); ++i)
        QVERIFY(box->child(i) != title);
    QVERIFY(title->relations(QAccessible::AllRelations).isEmpty());
    const QRect drawn(group->mapToGlobal(QPoint(8, 0)), group->CaptionBox().size());
    QCOMPARE(title->rect(), drawn);
    QCOMPARE(drawn.height(), 13);
    QVERIFY(drawn.width() > 100);
    QCOMPARE(page->childAt(drawn.center().x(), drawn.center().y()), title);
    QVERIFY(!title->state().invisible);

    notices.clear();
    form_->PageControl1->SetActivePage(0);
    QVERIFY(title->state().invisible);
    QVERIFY(Told(QAccessible::ObjectHide, title));
    form_->PageControl1->SetActivePage(10);
    QVERIFY(!title->state().invisible);
    QVERIFY(Told(QAccessible::ObjectShow, title));
}

void TestAccessibility::widgetsAreFoundByTheirText_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("object");  // the widget behind it, by name; empty for none
    QTest::newRow("window") << int(QAccessible::Window) << "ZelvanoR" << "Form1";
    QTest::newRow("group box") << int(QAccessible::Grouping) << "Спасибо можно говорить сюда:" << "GroupBox3";
    QTest::newRow("button") << int(QAccessible::Button) << "Схема включения" << "Button1";
    QTest::newRow("entry list") << int(QAccessible::List) << "Микросхемы" << "ListBox1";
    QTest::newRow("tab arrow left") << int(QAccessible::Button) << "Прокрутить вкладки влево" << "TabScrollLeft";
    QTest::newRow("tab arrow right") << int(QAccessible::Button) << "Прокрутить вкладки вправо" << "TabScrollRight";
    for (const TCataloguePage& page : Catalogue()) {
        QTest::addRow("entry %s", page.Name.data()) << int(QAccessible::ListItem) << ToQString(page.ListText) << QString();
        QTest::addRow("tab %s", page.Name.data()) << int(QAccessible::PageTab) << ToQString(page.TabCaption) << QString();
        QTest::addRow("page %s", page.Name.data()) << int(QAccessible::Pane) << ToQString(page.TabCaption) << ToQString(page.Name);
    }
}

void TestAccessibility::widgetsAreFoundByTheirText()
{
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, object);
    QAccessibleInterface* found = Find(QAccessible::Role(role), name);
    QVERIFY(found);
    if (!object.isEmpty())
        QCOMPARE(found->object()->objectName(), object);
}

void TestAccessibility::textBlocksGiveTheirFullText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    ForEachElement([](const TCataloguePage&, const TPageElement& e) {
        if (e.Kind == TElementKind::TextBlock)
            QTest::newRow(e.Name.data()) << ToQString(e.Name) << JoinedText(e.Lines);
    });
}

// A text block, reached from the window, is read-only text whose text
// interface gives all of its lines, as many as it has, not just those shown.
void TestAccessibility::textBlocksGiveTheirFullText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget* block = form_->ElementWidget(name.toStdString());
    QVERIFY(block);
    for (int i = 0; i < kPageCount; ++i)
        if (form_->Page(i)->isAncestorOf(block))
            form_->PageControl1->SetActivePage(i);
    QAccessibleInterface* found = nullptr;
    for (const TNode& node : Tree())
        if (node.Interface->object() == block)
            found = node.Interface;
    QVERIFY(found);
    QCOMPARE(found->role(), QAccessible::EditableText);
    QVERIFY(found->state().readOnly);
    QAccessibleTextInterface* textInterface = found->textInterface();
    QVERIFY(textInterface);
    QCOMPARE(textInterface->characterCount(), text.size());
    QCOMPARE(textInterface->text(0, textInterface->characterCount()), text);
    QCOMPARE(found->text(QAccessible::Value), text);
    QCOMPARE(found->rect(), GlobalRect(block->parentWidget(), block->geometry()));
    // Its first letter lies in its top line, where a hit finds it again.
    const QRect first = textInterface->characterRect(0);
    QVERIFY(!first.isEmpty());
    QVERIFY(found->rect().contains(first));
    QVERIFY(first.top() - found->rect().top() < 13);
    QCOMPARE(textInterface->offsetAtPoint(first.center()), 0);
    QCOMPARE(textInterface->selectionCount(), 0);
}

void TestAccessibility::picturesAreDescribed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mentions");  // what the description must name
    ForEachElement([](const TCataloguePage& page, const TPageElement& e) {
        if (e.Kind == TElementKind::Picture)
            QTest::newRow(e.Name.data()) << ToQString(e.Name)
                                         << (page.Name == "TabSheet100" ? QStringLiteral("щит") : ToQString(page.TabCaption));
    });
}

// Every picture is a graphic, placed as its box, named by a description
// that names its chip; the jumper diagrams list the pads they bridge.
void TestAccessibility::picturesAreDescribed()
{
    QFETCH(QString, name);
    QFETCH(QString, mentions);
    const TPageElement* element = ElementByName(name.toStdString());
    QAccessibleInterface* found = FindItem(element->Name);
    QVERIFY(found);
    QCOMPARE(found->role(), QAccessible::Graphic);
    const QString description = found->text(QAccessible::Name);
    QCOMPARE(description, ToQString(element->Description));
    QVERIFY2(description.contains(mentions), qPrintable(description));
    QVERIFY(description.size() < 400);
    QAccessibleImageInterface* image = found->imageInterface();
    QVERIFY(image);
    QCOMPARE(image->imageDescription(), description);
    QCOMPARE(image->imageSize(), QSize(element->Width, element->Height));
    QVERIFY(!found->actionInterface());
    if (name == QLatin1String("Image3"))
        QVERIFY(description.endsWith(QStringLiteral(
            "C5–E5, B5–D5, A5–D4, C4–E4, C3–E3, B2–D3, C2–E2, A2–D2, B1–D1, C1–E1")));
}

void TestAccessibility::viewerWindowShowsItsCircuit()
{
    QAccessibleInterface* window = Of(viewer_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Просмотр"));
    QCOMPARE(window->childCount(), 1);
    QAccessibleInterface* circuit = window->child(0);
    QCOMPARE(circuit->role(), QAccessible::Graphic);
    QCOMPARE(circuit->parent(), window);
    QCOMPARE(window->indexOfChild(circuit), 0);
    QVERIFY(circuit->state().invisible);
    const QString description = circuit->text(QAccessible::Name);
    for (const char* part : {"TK65600B", "батарея", "22 мкГн", "три светодиода", "33 Ом", "1 мкФ"})
        QVERIFY2(description.contains(QString::fromUtf8(part)), part);

    form_->Button1Click();
    QVERIFY(QTest::qWaitForWindowExposed(viewer_.get()));
    QVERIFY(!circuit->state().invisible);
    QCOMPARE(circuit->rect(), QRect(viewer_->mapToGlobal(QPoint(0, 0)), QSize(641, 361)));
}

// The hint window reads as a tooltip with the hint's text; the caption
// that has the hint gives the same text as its description.
void TestAccessibility::hintWindowIsATooltip()
{
    THintWindow hint;
    hint.SetText(QStringLiteral("Пополнение wmr через смс"));
    QAccessibleInterface* iface = Of(&hint);
    QCOMPARE(iface->role(), QAccessible::ToolTip);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Пополнение wmr через смс"));
    hint.SetText(QStringLiteral("click to copy"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("click to copy"));
    QCOMPARE(FindItem("Label_wmz")->text(QAccessible::Description), QStringLiteral("click to copy"));
}

// Children come line by line from the top, left to right along a line,
// whether painted or widgets; a child less than half a line lower than
// the first of its line belongs to that line.
void TestAccessibility::childrenComeInReadingOrder()
{
    const auto names = [this](QObject* surface) {
        QStringList out;
        QAccessibleInterface* iface = Of(surface);
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            out << (child->object() ? child->object()->objectName() : child->text(QAccessible::Name));
        }
        return out;
    };
    QCOMPARE(names(form_->Page(0)).mid(0, 6),
             (QStringList{QStringLiteral("ЭМИ-Фильтр сим (EMIF03-SIM01, EMIF03-SIM01F2, EMIF03-SIM02F2)"),
                          QStringLiteral("Корпус:"), ToQString(ElementByName("Image1")->Description), QStringLiteral("Memo1"),
                          QStringLiteral("Маркировка:"), QStringLiteral("Memo2")}));
    // The dollar purse lies a pixel below its indicator.
    QCOMPARE(names(form_->findChild<TGroupBox*>(QStringLiteral("GroupBox3"))),
             (QStringList{QStringLiteral("R173846209358"), QStringLiteral("-"), QStringLiteral("Z280734165982"),
                          QStringLiteral("-"), QStringLiteral("sms2wmr"),
                          QStringLiteral("sms2wmr Пополнение Webmoney  через смс.")}));
    // The group box's caption stands on its page, just before the box.
    QCOMPARE(names(form_->Page(10)).mid(6),
             (QStringList{QStringLiteral("По мотивам темы FAQ: СТЕКЛЯШКИ В ТЕЛЕФОНАХ NOKIA."),
                          QStringLiteral("FAQ: СТЕКЛЯШКИ В ТЕЛЕФОНАХ NOKIA"),
                          QStringLiteral("Спасибо можно говорить сюда:"), QStringLiteral("GroupBox3")}));
}

// Hit-testing: a text block lies above the page; a caption is found in its
// group box; empty page area has no child.
void TestAccessibility::childAtFindsTheTopmostChild()
{
    form_->PageControl1->SetActivePage(0);
    QAccessibleInterface* page = Of(form_->Page(0));
    const QWidget* memo = form_->ElementWidget("Memo1");
    const QPoint overMemo = memo->mapToGlobal(QPoint(5, 5));
    QCOMPARE(page->childAt(overMemo.x(), overMemo.y())->object(), memo);
    QAccessibleInterface* title = FindItem("Label24");
    const QPoint overTitle = title->rect().center();
    QCOMPARE(page->childAt(overTitle.x(), overTitle.y()), title);
    const QPoint empty = form_->Page(0)->mapToGlobal(QPoint(150, 20));
    QCOMPARE(page->childAt(empty.x(), empty.y()), nullptr);

    form_->PageControl1->SetActivePage(10);
    QAccessibleInterface* purse = FindItem("Label_wmr");
    const QPoint overPurse = purse->rect().center();
    QAccessibleInterface* box = Of(form_->findChild<TGroupBox*>(QStringLiteral("GroupBox3")));
    QCOMPARE(Of(form_->Page(10))->childAt(overPurse.x(), overPurse.y()), box);
    QCOMPARE(box->childAt(overPurse.x(), overPurse.y()), purse);
}

void TestAccessibility::clickableCaptionsArePressed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<int>("opened");
    QTest::newRow("Purrlo") << "Label56" << int(QAccessible::Link) << QString() << 1;
    QTest::newRow("FAQ thread") << "Label59" << int(QAccessible::Link) << QString() << 1;
    QTest::newRow("sms2wmr") << "Label_sms2wmr" << int(QAccessible::Link) << QString() << 1;
    // A purse is pressed to copy it: a push button, described by its hint.
    QTest::newRow("rouble purse") << "Label_wmr" << int(QAccessible::Button) << "R173846209358" << 0;
    QTest::newRow("dollar purse") << "Label_wmz" << int(QAccessible::Button) << "Z280734165982" << 0;
}

// Links and purses offer one action, press, which does what a click does.
void TestAccessibility::clickableCaptionsArePressed()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, copied);
    QFETCH(int, opened);
    QAccessibleInterface* caption = FindItem(name.toStdString());
    QVERIFY(caption);
    QCOMPARE(int(caption->role()), role);
    QCOMPARE(caption->state().linked, role == QAccessible::Link);
    QCOMPARE(caption->text(QAccessible::Description), ToQString(ElementByName(name.toStdString())->Hint));
    QAccessibleActionInterface* action = caption->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    action->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(opener_.Opened.isEmpty());
    QVERIFY(clipboard_.Text().isEmpty());

    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opener_.Opened.size(), opened);
    QCOMPARE(clipboard_.Text(), copied);
}

void TestAccessibility::otherCaptionsOfferNoAction()
{
    for (const char* name : {"Label52", "LbCopied1", "Label54", "Label1", "Label24"}) {
        QAccessibleInterface* caption = FindItem(name);
        QVERIFY2(caption, name);
        QCOMPARE(caption->role(), QAccessible::StaticText);
        QVERIFY2(!caption->actionInterface(), name);
    }
}

// A page that takes no input offers no press, and pressing anyway does
// nothing; what it shows is still read.
void TestAccessibility::pageTakingNoInputOffersNoPress()
{
    static constexpr TPageElement elements[] = {
        {.Name = "Link", .Left = 4, .Top = 4, .Caption = "открыть", .Cursor = TCursorKind::HandPoint,
         .OnClick = THandler::Label56Click},
    };
    for (bool enabled : {true, false}) {
        const TCataloguePage record{"Test", "Test", "Test", enabled, elements};
        int runs = 0;
        std::unique_ptr<TPage> page(BuildPage(record, [&runs](THandler) { ++runs; }, nullptr));
        QAccessibleInterface* link = Of(page.get())->child(0);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("открыть"));
        QCOMPARE(link->role(), QAccessible::Link);
        QAccessibleActionInterface* action = link->actionInterface();
        QVERIFY(action);
        QCOMPARE(action->actionNames().isEmpty(), !enabled);
        action->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(runs, enabled ? 1 : 0);
    }
}

void TestAccessibility::linksAreTheCaptionsThatOpenAnAddress_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("handler");
    QTest::addColumn<int>("role");
    const int hand = int(TCursorKind::HandPoint), arrow = int(TCursorKind::Default);
    const int link = int(QAccessible::Link), button = int(QAccessible::Button), text = int(QAccessible::StaticText);
    QTest::newRow("opens an address, hand") << hand << int(THandler::Label56Click) << link;
    QTest::newRow("opens an address, arrow") << arrow << int(THandler::Label_sms2wmrClick) << link;
    QTest::newRow("copies, hand") << hand << int(THandler::Label_wmrClick) << button;
    QTest::newRow("copies, arrow") << arrow << int(THandler::Label_wmzClick) << button;
    QTest::newRow("shows the viewer, hand") << hand << int(THandler::Button1Click) << button;
    QTest::newRow("no handler, hand") << hand << int(THandler::None) << text;
}

// A caption is read as a link because its handler opens an address, and
// as a push button because its handler does anything else, not because of
// the pointer shown over it.
void TestAccessibility::linksAreTheCaptionsThatOpenAnAddress()
{
    QFETCH(int, cursor);
    QFETCH(int, handler);
    QFETCH(int, role);
    const bool link = role == QAccessible::Link;
    const TPageElement elements[] = {
        {.Name = "Caption", .Left = 4, .Top = 4, .Caption = "открыть", .Cursor = TCursorKind(cursor),
         .OnClick = THandler(handler)},
    };
    const TCataloguePage record{"Test", "Test", "Test", true, elements};
    std::unique_ptr<TPage> page(BuildPage(record, [](THandler) {}, nullptr));
    QAccessibleInterface* caption = Of(page.get())->child(0);
    QVERIFY(caption);
    QCOMPARE(int(caption->role()), role);
    QCOMPARE(bool(caption->state().linked), link);
}

// Copying a purse changes its indicator's text; assistive technology is
// told, once, about that indicator, which by then has its new name.
void TestAccessibility::copyNoticeNamesTheIndicator()
{
    QAccessibleInterface* indicator = FindItem("LbCopied1");
    QAccessibleInterface* other = FindItem("LbCopied2");
    QCOMPARE(indicator->text(QAccessible::Name), QStringLiteral("-"));
    FindItem("Label_wmr")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    const QString copied = QStringLiteral("скопировано в буфер.");
    QCOMPARE(indicator->text(QAccessible::Name), copied);
    QCOMPARE(other->text(QAccessible::Name), QStringLiteral("-"));
    std::vector<TNotice> renamed = NoticesOf(QAccessible::NameChanged);
    QCOMPARE(renamed.size(), std::size_t(1));
    QCOMPARE(renamed[0].Interface, indicator);
    QCOMPARE(renamed[0].Name, copied);

    // Copying again changes no text and renames nothing.
    form_->Label_wmrClick();
    QCOMPARE(NoticesOf(QAccessible::NameChanged).size(), std::size_t(1));
    form_->Label_wmzClick();
    renamed = NoticesOf(QAccessible::NameChanged);
    QCOMPARE(renamed.size(), std::size_t(2));
    QCOMPARE(renamed[1].Interface, other);
}

// The indicator changes away from the focus, so the confirmation is also
// told as a notification that shows for that moment: a screen reader
// speaks it. Every copy is confirmed, the same purse copied again too, and
// only a copy is.
void TestAccessibility::copyIsAnnounced()
{
    const QString copied = QStringLiteral("скопировано в буфер");
    QAccessibleInterface* box = Of(form_->findChild<TGroupBox*>(QStringLiteral("GroupBox3")));
    const int before = box->childCount();
    notices.clear();
    form_->Label59Click();
    form_->ListBox1Click();
    QCOMPARE(NoticesOf(QAccessible::ObjectShow).size(), std::size_t(0));
    QCOMPARE(box->childCount(), before);

    for (const char* purse : {"Label_wmr", "Label_wmr", "Label_wmz"}) {
        notices.clear();
        FindItem(purse)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        const std::vector<TNotice> shown = NoticesOf(QAccessible::ObjectShow);
        QCOMPARE(shown.size(), std::size_t(1));
        QAccessibleInterface* notice = shown[0].Interface;
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(shown[0].Name, copied);
        QVERIFY(Told(QAccessible::ObjectHide, notice));
        // It belongs to the group box, as its last child, hidden again.
        QCOMPARE(notice->parent(), box);
        QCOMPARE(box->childCount(), before + 1);
        QCOMPARE(box->child(before), notice);
        QCOMPARE(box->indexOfChild(notice), before);
        QVERIFY(notice->state().invisible);
    }
}

// A notice keeps its words: a screen reader that comes to a notice told a
// moment ago reads what it said, not the words of the one told after it
// (typing "6300" told what "6" found, then what "63" found, and both were
// read with the second's words). The one before leaves the surface's
// children as the next comes, and stays readable while a few more are
// told: a screen reader may lag behind by several.
void TestAccessibility::eachMessageIsANoticeOfItsOwn()
{
    auto* surface = form_->findChild<TGroupBox*>(QStringLiteral("GroupBox3"));
    QAccessibleInterface* box = Of(surface);
    const int before = box->childCount();
    notices.clear();
    Announce(*surface, QStringLiteral("Найдено: 6."));
    QCOMPARE(NoticesOf(QAccessible::ObjectShow).size(), std::size_t(1));
    QAccessibleInterface* first = NoticesOf(QAccessible::ObjectShow)[0].Interface;
    const QAccessible::Id firstId = QAccessible::uniqueId(first);

    notices.clear();
    Announce(*surface, QStringLiteral("Найдено: 5."));
    const std::vector<TNotice> shown = NoticesOf(QAccessible::ObjectShow);
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].Name, QStringLiteral("Найдено: 5."));
    QVERIFY(shown[0].Interface != first);
    QCOMPARE(box->childCount(), before + 1);
    QCOMPARE(box->child(before), shown[0].Interface);
    QCOMPARE(box->indexOfChild(first), -1);
    QCOMPARE(QAccessible::accessibleInterface(firstId), first);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Найдено: 6."));

    // Many messages later it is gone; the surface still has one notice.
    for (int i = 0; i < 20; ++i)
        Announce(*surface, QString::number(i));
    QCOMPARE(QAccessible::accessibleInterface(firstId), nullptr);
    QCOMPARE(box->childCount(), before + 1);
    QCOMPARE(box->child(before)->text(QAccessible::Name), QStringLiteral("19"));
}

void TestAccessibility::textBlocksAreNamedByTheirCaption_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("caption");  // empty: none introduces it
    static constexpr std::pair<const char*, const char*> kIntroduced[] = {
        {"Memo1", "Label1"},   {"Memo2", "Label2"},   {"Memo3", "Label3"},   {"Memo4", "Label4"},
        {"Memo5", "Label5"},   {"Memo6", "Label6"},   {"Memo7", "Label7"},   {"Memo8", "Label8"},
        {"Memo9", "Label9"},   {"Memo10", "Label10"}, {"Memo11", "Label11"}, {"Memo12", "Label12"},
        {"Memo13", "Label13"}, {"Memo14", "Label14"}, {"Memo15", "Label15"}, {"Memo16", "Label16"},
        {"Memo17", "Label17"}, {"Memo18", "Label18"}, {"Memo19", "Label19"}, {"Memo20", "Label20"},
        {"Memo21", "Label21"}, {"Memo22", "Label22"}, {"Memo23", "Label23"}, {"Memo24", "Label30"},
        {"Memo25", "Label31"}, {"Memo26", "Label32"}, {"Memo27", "Label33"}, {"Memo28", "Label35"},
        {"Memo29", "Label36"}, {"Memo30", "Label37"}, {"Memo31", "Label38"}, {"Memo32", "Label39"},
        {"Memo33", ""},        {"Memo34", ""},        {"Memo35", "Label41"}, {"Memo36", "Label42"},
        {"Memo37", "Label43"}, {"Memo38", "Label44"}, {"Memo40", "Label45"}, {"Memo41", ""},
        {"Memo42", "Label47"}, {"Memo43", "Label48"}, {"Memo44", "Label49"}, {"Memo45", "Label50"},
        {"Memo46", "Label51"}, {"Memo47", "Label61"}, {"Memo48", "Label62"}, {"Memo49", "Label63"},
        {"Memo50", "Label64"},
    };
    int blocks = 0;
    ForEachElement([&blocks](const TCataloguePage&, const TPageElement& e) { blocks += e.Kind == TElementKind::TextBlock; });
    QCOMPARE(blocks, int(std::size(kIntroduced)));
    for (const auto& [block, caption] : kIntroduced)
        QTest::newRow(block) << block << caption;
}

// Each text block is named by the caption just above it, which labels it
// (labelled-by, and label-for back); the description blocks under a
// page's title have no caption and no name. Blocks on pages that take
// input (text boxes) and on pages that take none (views) alike.
void TestAccessibility::textBlocksAreNamedByTheirCaption()
{
    QFETCH(QString, block);
    QFETCH(QString, caption);
    QAccessibleInterface* iface = Of(form_->ElementWidget(block.toStdString()));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    const auto labels = iface->relations(QAccessible::Label);
    if (caption.isEmpty()) {
        QVERIFY(iface->text(QAccessible::Name).isEmpty());
        QVERIFY(labels.isEmpty());
        return;
    }
    QAccessibleInterface* label = FindItem(caption.toStdString());
    QVERIFY(label);
    QCOMPARE(iface->text(QAccessible::Name), label->text(QAccessible::Name));
    QVERIFY(iface->text(QAccessible::Name).startsWith(form_->CaptionText(caption.toStdString()).trimmed()));
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0].first, label);
    QCOMPARE(labels[0].second, QAccessible::Label);
    const auto labelled = label->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled[0].first, iface);
    QCOMPARE(labelled[0].second, QAccessible::Labelled);
    QVERIFY(label->relations(QAccessible::Label).isEmpty());
}

// A text block on a page that takes input reports its caret and selection
// and takes new ones; lines are the lines it shows, the line break after
// each included, and -2 stands for the caret.
void TestAccessibility::textBoxReportsCaretSelectionAndLines()
{
    form_->PageControl1->SetActivePage(8);
    auto* box = qobject_cast<QTextEdit*>(form_->ElementWidget("Memo46"));
    QVERIFY(box);
    QAccessibleTextInterface* text = Of(box)->textInterface();
    QVERIFY(text);
    QVERIFY(Of(box)->state().selectableText);
    const QStringList lines = box->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 5);  // four lines and the empty last one

    text->setSelection(0, 3, 9);
    QCOMPARE(box->textCursor().selectedText(), lines[0].mid(3, 6));
    int start = -1, end = -1;
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(3, 9));
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);

    const int second = int(lines[0].size()) + 1;
    text->setCursorPosition(second + 2);
    QCOMPARE(box->textCursor().position(), second + 2);
    QCOMPARE(text->cursorPosition(), second + 2);
    QCOMPARE(text->textAtOffset(-2, QAccessible::LineBoundary, &start, &end), lines[1] + u'\n');
    QCOMPARE(std::pair(start, end), std::pair(second, second + int(lines[1].size()) + 1));
    QCOMPARE(text->textBeforeOffset(second + 2, QAccessible::LineBoundary, &start, &end), lines[0] + u'\n');
    QCOMPARE(start, 0);
    QCOMPARE(text->textAfterOffset(second + 2, QAccessible::LineBoundary, &start, &end), lines[2] + u'\n');
    QCOMPARE(text->textBeforeOffset(1, QAccessible::LineBoundary, &start, &end), QString());
    QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("("));
    // Nothing of the text box's inner workings shows as children.
    QCOMPARE(Of(box)->childCount(), 0);
}

// The list is named (it has no caption on screen); the row of tabs holds
// its eleven tabs and nothing else, none of Qt's unused scroll buttons.
void TestAccessibility::fieldIsReadInUnits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");  // -2: the caret's (at the end)
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("step");  // the unit before (-1), at (0) or after (+1)
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("start");
    const int ch = QAccessible::CharBoundary, word = QAccessible::WordBoundary, line = QAccessible::LineBoundary;
    QTest::newRow("the line, whole") << "6300" << 2 << line << 0 << "6300" << 0;
    QTest::newRow("the line at the caret") << "6300" << -2 << line << 0 << "6300" << 0;
    QTest::newRow("no line after it") << "6300" << 1 << line << 1 << "" << -1;
    QTest::newRow("the whole text") << "не видит симку" << 5 << int(QAccessible::NoBoundary) << 0 << "не видит симку"
                                    << 0;
    QTest::newRow("a character") << "6300" << 3 << ch << 0 << "0" << 3;
    QTest::newRow("the character before") << "6300" << 1 << ch << -1 << "6" << 0;
    QTest::newRow("none before the first") << "6300" << 0 << ch << -1 << "" << -1;
    QTest::newRow("none at the end") << "6300" << 4 << ch << 0 << "" << -1;
    QTest::newRow("a word") << "не видит симку" << 5 << word << 0 << "видит" << 3;
    QTest::newRow("the space after it") << "не видит симку" << 5 << word << 1 << " " << 8;
    QTest::newRow("the space before it") << "не видит симку" << 5 << word << -1 << " " << 2;
    QTest::newRow("an empty field's line") << "" << 0 << line << 0 << "" << 0;
}

// A one-line field gives its text by characters, words and its one line,
// as a screen reader asks for them, at an offset or at the caret.
void TestAccessibility::fieldIsReadInUnits()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(int, step);
    QFETCH(QString, unit);
    QFETCH(int, start);
    QLineEdit field(text);
    QAccessibleTextInterface* iface = Of(&field)->textInterface();
    QVERIFY(iface);
    int from = 0, to = 0;
    const auto kind = QAccessible::TextBoundaryType(boundary);
    const QString found = step < 0   ? iface->textBeforeOffset(offset, kind, &from, &to)
                          : step > 0 ? iface->textAfterOffset(offset, kind, &from, &to)
                                     : iface->textAtOffset(offset, kind, &from, &to);
    QCOMPARE(found, unit);
    QCOMPARE(from, start);
    QCOMPARE(to, start < 0 ? -1 : start + int(unit.size()));
}

// The field's text is one run of (no) attributes, from its start to its
// end, wherever it is asked: a screen reader that reads the line run by
// run hears all of it. Its caret, selection and characters' places are
// the line edit's own, and what it is named and described by, too.
void TestAccessibility::fieldIsOneRunWithItsCaretAndSelection()
{
    QLineEdit field;
    field.setAccessibleName(QStringLiteral("Найти"));
    field.setPlaceholderText(QStringLiteral("модель, симптом"));
    field.resize(97, 21);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QAccessibleInterface* iface = Of(&field);
    QAccessibleTextInterface* text = iface->textInterface();
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Найти"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("модель, симптом"));
    QVERIFY(iface->state().editable);
    QVERIFY(!iface->state().readOnly);
    QVERIFY(iface->state().selectableText);
    QCOMPARE(text->characterCount(), 0);

    QTest::keyClicks(&field, QStringLiteral("6300"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("6300"));
    for (int offset : {0, 2, 3, 4}) {
        int from = -1, to = -1;
        QVERIFY(text->attributes(offset, &from, &to).isEmpty());
        QCOMPARE(from, 0);
        QCOMPARE(to, 4);
    }
    QCOMPARE(text->cursorPosition(), 4);
    QCOMPARE(text->selectionCount(), 0);
    field.selectAll();
    QCOMPARE(text->selectionCount(), 1);
    int from = -1, to = -1;
    text->selection(0, &from, &to);
    QCOMPARE(from, 0);
    QCOMPARE(to, 4);
    text->setSelection(0, 1, 3);
    QCOMPARE(field.selectedText(), QStringLiteral("30"));
    text->removeSelection(0);
    QVERIFY(!field.hasSelectedText());
    text->setCursorPosition(2);
    QCOMPARE(field.cursorPosition(), 2);

    // Each character lies right of the one before, where the field finds it.
    QRect previous;
    for (int i = 0; i < 4; ++i) {
        const QRect box = text->characterRect(i);
        QVERIFY(box.width() > 0);
        if (i > 0)
            QCOMPARE(box.left(), previous.right() + 1);
        QCOMPARE(text->offsetAtPoint(QPoint(box.left() + box.width() / 4, box.center().y())), i);
        previous = box;
    }
    QVERIFY(field.rect().contains(field.mapFromGlobal(previous.bottomRight())));
    QCOMPARE(text->characterRect(4), QRect());

    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    QVERIFY(editable);
    editable->replaceText(1, 3, QStringLiteral("11"));
    QCOMPARE(field.text(), QStringLiteral("6110"));
}

void TestAccessibility::listAndTabRowAreNamed()
{
    QCOMPARE(Of(form_->ListBox1)->text(QAccessible::Name), QStringLiteral("Микросхемы"));
    QAccessibleInterface* row = Of(form_->PageControl1->TabBar());
    QCOMPARE(row->role(), QAccessible::PageTabList);
    QCOMPARE(row->childCount(), kPageCount);
    for (int i = 0; i < kPageCount; ++i) {
        QAccessibleInterface* tab = row->child(i);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), ToQString(PageAt(i)->TabCaption));
        QCOMPARE(tab->parent(), row);
        QCOMPARE(row->indexOfChild(tab), i);
    }
    for (const TNode& node : Tree())
        QVERIFY2(!node.Interface->text(QAccessible::Name).startsWith(QLatin1String("Scroll")),
                 qPrintable(node.Interface->text(QAccessible::Name)));
}

// The list's entries are its children. The entry it is on holds the focus
// only while the list has it (not while the tab row has it), and each time
// the list takes the focus again assistive technology is told of that
// entry, last: a screen reader names the selected entry.
void TestAccessibility::listEntryHoldsTheFocusOnlyWithTheList()
{
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    TListBox* list = form_->ListBox1;
    QAccessibleInterface* iface = Of(list);
    QCOMPARE(iface->childCount(), kPageCount);
    QAccessibleInterface* entry = iface->child(8);
    QCOMPARE(entry->role(), QAccessible::ListItem);
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("TK65600B-G"));
    QCOMPARE(entry->parent(), iface);
    QCOMPARE(iface->indexOfChild(entry), 8);
    QCOMPARE(iface->childAt(entry->rect().center().x(), entry->rect().center().y()), entry);
    // Nothing selected: the list takes the focus, no entry does.
    list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(iface->focusChild(), nullptr);

    list->setCurrentRow(8);
    QVERIFY(entry->state().selected);
    QVERIFY(entry->state().focused);
    QCOMPARE(iface->focusChild(), entry);
    form_->PageControl1->TabBar()->setFocus(Qt::TabFocusReason);
    QVERIFY(entry->state().selected);
    QVERIFY(!entry->state().focused);
    QCOMPARE(iface->focusChild(), nullptr);
    // What holds the focus is the tab row and its selected tab, nothing
    // else (the page control, whose focus is its row's, neither).
    std::vector<QAccessibleInterface*> focused;
    for (const TNode& node : Tree())
        if (node.Interface->state().focused)
            focused.push_back(node.Interface);
    QAccessibleInterface* row = Of(form_->PageControl1->TabBar());
    QCOMPARE(focused, (std::vector<QAccessibleInterface*>{row, row->child(8)}));

    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason}) {
        form_->PageControl1->TabBar()->setFocus(Qt::TabFocusReason);
        notices.clear();
        list->setFocus(reason);
        QTRY_VERIFY(!NoticesOf(QAccessible::Focus).empty());
        QCOMPARE(NoticesOf(QAccessible::Focus).back().Interface, entry);
        QVERIFY(entry->state().focused);
    }
}

void TestAccessibility::pagesAreTitledByTheirTopCaption_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("title");
    QTest::newRow("EMIF03-SIM") << 0 << "ЭМИ-Фильтр сим (EMIF03-SIM01, EMIF03-SIM01F2, EMIF03-SIM02F2)";
    QTest::newRow("IHF Amp") << 7 << "Одноканальные усилители звука (IHF Amp) (LM4890ITLX, LM4890IBLX, LM4990ITLX)";
    QTest::newRow("TK65600B") << 8 << "Генератор подсветки = White LED Driver (TK65600B)";
    QTest::newRow("About: the version line") << 10 << "ZelvanoR v1.0.0.";
}

// A page is labelled by its title, which a screen reader then reads with
// the page's name as the focus comes into it (and no more among the
// page's other lines).
void TestAccessibility::pagesAreTitledByTheirTopCaption()
{
    QFETCH(int, position);
    QFETCH(QString, title);
    QAccessibleInterface* page = Of(form_->Page(position));
    const auto labels = page->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QAccessibleInterface* caption = labels[0].first;
    QCOMPARE(caption->text(QAccessible::Name), title);
    QCOMPARE(caption->parent(), page);
    QCOMPARE(page->text(QAccessible::Name), ToQString(PageAt(position)->TabCaption));
    bool labelsPage = false;
    for (const auto& [other, relation] : caption->relations(QAccessible::Labelled))
        labelsPage |= other == page && relation == QAccessible::Labelled;
    QVERIFY(labelsPage);
}

void TestAccessibility::textViewIsReadFromTheKeyboardsPosition_data()
{
    // Memo1 (EMIF03-SIM, 54 pixels: four lines shown): keys, then the line
    // the reading position is on and where on it.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("moved");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("at first") << QList<int>{} << 0 << 0 << false;
    QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 1 << 0 << true;
    QTest::newRow("Down, Down, Up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1 << 0 << true;
    QTest::newRow("Up at the top") << QList<int>{Qt::Key_Up} << 0 << 0 << false;
    QTest::newRow("Right, Right") << QList<int>{Qt::Key_Right, Qt::Key_Right} << 0 << 2 << true;
    QTest::newRow("End") << QList<int>{Qt::Key_End} << 0 << 22 << true;
    QTest::newRow("End, Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0 << 0 << true;
    QTest::newRow("Ctrl+Right") << QList<int>{Qt::Key_Right | ctrl} << 0 << 10 << true;
    QTest::newRow("Page Down: the lines shown") << QList<int>{Qt::Key_PageDown} << 4 << 0 << true;
    QTest::newRow("Ctrl+End") << QList<int>{Qt::Key_End | ctrl} << 4 << 0 << true;
    QTest::newRow("Ctrl+End, Page Up") << QList<int>{Qt::Key_End | ctrl, Qt::Key_PageUp} << 0 << 0 << true;
    QTest::newRow("keys that would edit")
        << QList<int>{Qt::Key_X, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_V | ctrl} << 0 << 0 << false;
}

// A text view on a page that takes no input is read from a position the
// arrow keys move as they move a text box's caret; assistive technology
// hears each move and reads the line there. Nothing changes its text.
void TestAccessibility::textViewIsReadFromTheKeyboardsPosition()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(bool, moved);
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->PageControl1->SetActivePage(0);
    QWidget* view = form_->ElementWidget("Memo1");
    QCOMPARE(view->focusPolicy(), Qt::TabFocus);
    QVERIFY(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    view->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* iface = Of(view);
    QVERIFY(iface->state().focused);
    QVERIFY(!iface->state().selectableText);
    QAccessibleTextInterface* text = iface->textInterface();
    const QString before = text->text(0, text->characterCount());
    const QStringList lines = before.split(u'\n');
    notices.clear();
    for (int key : keys)
        QTest::keyClick(view, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    int start = 0;
    for (int i = 0; i < line; ++i)
        start += int(lines[i].size()) + 1;
    const int position = start + column;
    QCOMPARE(text->cursorPosition(), position);
    int from = -1, to = -1;
    QCOMPARE(text->textAtOffset(-2, QAccessible::LineBoundary, &from, &to),
             text->text(start, std::min(start + int(lines[line].size()) + 1, text->characterCount())));
    const std::vector<TNotice> told = NoticesOf(QAccessible::TextCaretMoved);
    QCOMPARE(!told.empty(), moved);
    if (moved)
        QCOMPARE(told.back().Interface, iface);
    QCOMPARE(text->text(0, text->characterCount()), before);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(QApplication::focusWidget(), view);
}

// The tab of the active page is selected, the others selectable; the tab
// holds the focus when the row does. Tabs the row has scrolled out of
// view are off screen, and are told about as they come and go.
void TestAccessibility::selectedTabAndTabsOutOfView()
{
    TPageControl* control = form_->PageControl1;
    QAccessibleInterface* row = Of(control->TabBar());
    const auto check = [&](int active) {
        for (int i = 0; i < kPageCount; ++i) {
            const QAccessible::State state = row->child(i)->state();
            QVERIFY(state.selectable);
            QCOMPARE(bool(state.selected), i == active);
            const QRect tab = control->TabBar()->tabRect(i).translated(control->TabBar()->pos());
            const bool inView = tab.left() < control->TabBar()->parentWidget()->width() && tab.right() >= 0;
            QCOMPARE(bool(state.offscreen), !inView);
        }
    };
    // About, the last tab, is shown at start: the row is scrolled.
    check(kPageCount - 1);
    QVERIFY(row->child(0)->state().offscreen);
    QVERIFY(!row->child(kPageCount - 1)->state().offscreen);
    notices.clear();
    control->SetActivePage(0);
    check(0);
    QVERIFY(!row->child(0)->state().offscreen);
    QVERIFY(row->child(kPageCount - 1)->state().offscreen);
    QVERIFY(Told(QAccessible::ObjectShow, row->child(0)));
    QVERIFY(Told(QAccessible::ObjectHide, row->child(kPageCount - 1)));
    QVERIFY(!Told(QAccessible::ObjectShow, row->child(kPageCount - 1)));

    QVERIFY(!row->child(0)->state().focused);
    control->TabBar()->setFocus();
    QTRY_VERIFY(control->TabBar()->hasFocus());
    QVERIFY(row->child(0)->state().focused);
    QCOMPARE(row->focusChild(), row->child(0));
    row->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(control->ActiveIndex(), 3);
    check(3);
}

// A surface's captions and pictures come and go with it, as its child
// widgets do: assistive technology is told of each.
void TestAccessibility::itemsComeAndGoWithTheirSurface()
{
    notices.clear();
    form_->PageControl1->SetActivePage(0);
    QVERIFY(Told(QAccessible::ObjectHide, FindItem("Label52")));
    QVERIFY(Told(QAccessible::ObjectHide, FindItem("Label_wmr")));
    QVERIFY(Told(QAccessible::ObjectShow, FindItem("Label1")));
    QVERIFY(Told(QAccessible::ObjectShow, FindItem("Image1")));
    QVERIFY(!FindItem("Image1")->state().invisible);
    QVERIFY(!Told(QAccessible::ObjectShow, FindItem("Label6")));
}

// Nothing in the viewer takes the keyboard focus: once it is the active
// window its picture, with the circuit's description, holds the focus and
// is told as focused, so a screen reader reads it; its main window's
// elements are no longer focused then.
void TestAccessibility::viewerPictureTakesTheFocusWhenItOpens()
{
    QAccessibleInterface* circuit = Of(viewer_.get())->child(0);
    QVERIFY(circuit->state().focusable);
    QVERIFY(!circuit->state().focused);
    notices.clear();
    form_->Button1Click();
    QVERIFY(QTest::qWaitForWindowActive(viewer_.get()));
    QTRY_VERIFY(Told(QAccessible::Focus, circuit));
    QVERIFY(Told(QAccessible::ObjectShow, circuit));
    QVERIFY(circuit->state().focused);
    QVERIFY(!circuit->state().invisible);
    QVERIFY(circuit->text(QAccessible::Name).contains(QStringLiteral("TK65600B")));
    // A picture on a page is no window's content.
    QVERIFY(!FindItem("Image8")->state().focusable);

    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QVERIFY(!circuit->state().focused);
}

// When the windows go, every interface made for them goes too: the
// surfaces', their painted items', and Qt's own for the widgets.
void TestAccessibility::nothingOutlivesTheWindows()
{
    std::vector<QAccessible::Id> ids;
    for (const TNode& node : Tree())
        ids.push_back(QAccessible::uniqueId(node.Interface));
    for (const TNode& node : Walk(Of(viewer_.get())))
        ids.push_back(QAccessible::uniqueId(node.Interface));
    QAccessibleInterface* indicator = FindItem("LbCopied1");
    const QAccessible::Id indicatorId = QAccessible::uniqueId(indicator);
    form_->Label_wmrClick();

    // A page destroyed on its own takes its items along, the group box's too.
    std::unique_ptr<TPage> page(BuildPage(*PageAt(10), [](THandler) {}, nullptr));
    std::vector<QAccessible::Id> pageIds;
    for (const TNode& node : Walk(Of(page.get())))
        pageIds.push_back(QAccessible::uniqueId(node.Interface));
    QCOMPARE(pageIds.size(), std::size_t(1 + 8 + 1 + 1 + 6));
    page.reset();
    for (QAccessible::Id id : pageIds)
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);

    viewer_.reset();
    form_.reset();
    for (QAccessible::Id id : ids)
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
    QCOMPARE(QAccessible::accessibleInterface(indicatorId), nullptr);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
