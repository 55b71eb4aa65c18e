/*
 * Builds the header's two preference controls and keeps them in step with one Settings object in
 * both directions. A user's choice goes through a Settings setter; the object's changed signal
 * then brings the control back in line, which also covers changes made elsewhere. The handlers
 * hold the Settings by reference, so it must outlive the controls. For assistive technology, the
 * theme box is marked with a property that a factory looks for when it picks the accessible
 * interface.
 */
#include "shell/header_preferences.h"

#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "icons.h"
#include "settings/settings.h"
#include "theme.h"

namespace {

// The toolkit names a combo box on Linux by its current text and leaves its purpose to a label;
// without a label in the header, this one says it is the "Theme" (its value is the choice) and
// still offers its items to assistive technology.
class ThemeBoxAccessible final : public QAccessibleWidget {
public:
    explicit ThemeBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        // Only the value is answered here; the name and the other texts come from the base class,
        // which takes the name from the widget's accessible name.
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override
    {
        // The one child is the popup's list view, through which the items are reached. child() and
        // indexOfChild() must agree with this count.
        return 1;
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        // Both names lead to the same result in doAction(), opening the popup; other names are
        // ignored there.
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
    }

private:
    QComboBox *box() const
    {
        // The cast holds because the constructor takes nothing but a QComboBox.
        return static_cast<QComboBox *>(widget());
    }
};

// Qt asks installed factories for an interface when an object first needs one; a null result
// leaves the object to the other factories and Qt's own interfaces.
QAccessibleInterface *themeBoxAccessible(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    // An unset property reads as false, so unmarked combo boxes keep their usual interface.
    if (box && box->property("themeChoice").toBool())
        return new ThemeBoxAccessible(box);
    return nullptr;
}

struct IndentationChoice {
    Settings::Indentation value;
    const char *label;
    const char *tip;
};

// The order here is the order in the submenu. The texts are read as Latin-1, so other characters
// would come out wrong.
constexpr IndentationChoice kIndentations[] = {
    {Settings::Indentation::twoSpaces, "2 spaces", "Indent JSON output by 2 spaces"},
    {Settings::Indentation::fourSpaces, "4 spaces", "Indent JSON output by 4 spaces"},
    {Settings::Indentation::tab, "Tab", "Indent JSON output by a tab"},
    {Settings::Indentation::compact, "Compact", "JSON output on one line, without spaces"},
};

QString onGradientStyle()
{
    // Both backgrounds are the text colour made translucent: alpha 36 of 255 is about 14 %, and 60
    // about 24 % under the pointer, so what lies behind shows through.
    QColor fill = theme::color::onBrand;
    fill.setAlpha(36);
    QColor hover = theme::color::onBrand;
    hover.setAlpha(60);
    // Each arg() call fills the lowest markers still left: the first takes %1 and %2, the radius
    // %3, the last %4 to %9. The calls must therefore stay in marker order. The popup list has its
    // own opaque-style colours instead of the box's translucent ones.
    return QStringLiteral("QComboBox { color: %1; background: %2; border: none; border-radius: %3px;"
                          " padding: 6px 10px; font-weight: 500; }"
                          "QComboBox:hover { background: %4; }"
                          "QComboBox QAbstractItemView { color: %5; background: %6; border: 1px solid %7;"
                          " selection-background-color: %8; selection-color: %9; outline: none; }")
        .arg(theme::css(theme::color::onBrand), theme::css(fill))
        .arg(theme::radius::medium)
        .arg(theme::css(hover), theme::css(theme::color::textStrong), theme::css(theme::color::surface),
             theme::css(theme::color::border), theme::css(theme::color::primaryTint),
             theme::css(theme::color::primaryStrong));
}

QAction *addAction(QMenu *menu, QWidget *window, const QString &label, const QString &tip,
                   const QList<QKeySequence> &keys = {})
{
    QAction *action = menu->addAction(label);
    action->setToolTip(tip);
    // The first key is the one the menu displays; an empty list leaves the action without a
    // shortcut.
    action->setShortcuts(keys);
    // In the window too, so the keys work while the menu is closed.
    window->addAction(action);
    return action;
}

} // namespace

QComboBox *makeThemeChoice(Settings &settings, QWidget *parent)
{
    // A static initializer runs once per process, so further theme boxes do not install the
    // factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(themeBoxAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    auto *box = new QComboBox(parent);
    // Set ahead of the accessible name, because Qt keeps the interface it first creates for an
    // object; a mark made after that would come too late for the factory.
    box->setProperty("themeChoice", true);
    box->setObjectName(QStringLiteral("Theme"));
    box->setAccessibleName(QStringLiteral("Theme"));
    box->setToolTip(QStringLiteral("Theme: as the desktop prefers (System), light or dark"));
    box->setCursor(Qt::PointingHandCursor);
    box->setFocusPolicy(Qt::StrongFocus);
    // Each item carries its Settings value as data, so lookups go by value and not by row. The
    // tooltips below do go by row and must follow this order.
    box->addItem(QStringLiteral("System"), int(Settings::Theme::system));
    box->addItem(QStringLiteral("Light"), int(Settings::Theme::light));
    box->addItem(QStringLiteral("Dark"), int(Settings::Theme::dark));
    box->setItemData(0, QStringLiteral("Follow the desktop's light or dark preference"), Qt::ToolTipRole);
    box->setItemData(1, QStringLiteral("Always light"), Qt::ToolTipRole);
    box->setItemData(2, QStringLiteral("Always dark"), Qt::ToolTipRole);
    box->setStyleSheet(onGradientStyle());
    box->setCurrentIndex(box->findData(int(settings.theme())));
    // activated comes from the user's choice and not from setCurrentIndex(), so the handler below
    // can move the selection without writing the setting again. Choosing "Dark" gives index 2,
    // whose data is turned back into Settings::Theme::dark.
    QObject::connect(box, &QComboBox::activated, box, [box, &settings](int index) {
        settings.setTheme(Settings::Theme(box->itemData(index).toInt()));
    });
    QObject::connect(&settings, &Settings::changed, box, [box, &settings](Settings::Key key) {
        if (key == Settings::Key::theme)
            box->setCurrentIndex(box->findData(int(settings.theme())));
    });
    return box;
}

QPushButton *makeViewMenuButton(Settings &settings, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("View"), parent);
    button->setObjectName(QStringLiteral("View"));
    button->setAccessibleName(QStringLiteral("View"));
    button->setToolTip(QStringLiteral("Word wrap, zoom and the shape of JSON output"));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icons::icon(QStringLiteral("tune"), theme::color::onBrand));
    button->setIconSize(QSize(18, 18));

    // The button owns the menu as its parent; setMenu() below does not take ownership.
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("viewMenu"));
    menu->setAccessibleName(QStringLiteral("View"));
    // Menus do not show their actions' tooltips unless told to.
    menu->setToolTipsVisible(true);

    QAction *wrap = addAction(menu, parent, QStringLiteral("Word wrap"),
                              QStringLiteral("Wrap long lines in the editor and the views (Alt+Z)"),
                              {QKeySequence(Qt::ALT | Qt::Key_Z)});
    wrap->setCheckable(true);
    // Checked before the connection is made, so showing the stored state does not write it back.
    wrap->setChecked(settings.wordWrap());
    // toggled also fires when the handler below calls setChecked(), but only if the state differs,
    // so the exchange between action and settings ends after one round.
    QObject::connect(wrap, &QAction::toggled, &settings, &Settings::setWordWrap);

    menu->addSeparator();
    // Ctrl+= is accepted too, since on many keyboards plus is the shifted equals key.
    QAction *zoomIn = addAction(menu, parent, QStringLiteral("Zoom in"),
                                QStringLiteral("Larger text in the editor and the views (Ctrl++)"),
                                {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction *zoomOut = addAction(menu, parent, QStringLiteral("Zoom out"),
                                 QStringLiteral("Smaller text in the editor and the views (Ctrl+-)"),
                                 {QKeySequence::ZoomOut});
    QAction *zoomReset = addAction(menu, parent, QStringLiteral("Actual size"),
                                   QStringLiteral("Text at 100 % (Ctrl+0)"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
    QObject::connect(zoomIn, &QAction::triggered, &settings, [&settings] { settings.setZoomSteps(settings.zoomSteps() + 1); });
    QObject::connect(zoomOut, &QAction::triggered, &settings, [&settings] { settings.setZoomSteps(settings.zoomSteps() - 1); });
    QObject::connect(zoomReset, &QAction::triggered, &settings, [&settings] { settings.setZoomSteps(0); });

    menu->addSeparator();
    QMenu *indentation = menu->addMenu(QStringLiteral("Indentation"));
    indentation->setToolTipsVisible(true);
    indentation->menuAction()->setToolTip(QStringLiteral("How JSON output is indented"));
    // An action group is exclusive by default, so checking one indentation unchecks the previous
    // one.
    auto *group = new QActionGroup(indentation);
    for (const IndentationChoice &choice : kIndentations) {
        QAction *action = indentation->addAction(QString::fromLatin1(choice.label));
        action->setToolTip(QString::fromLatin1(choice.tip));
        action->setCheckable(true);
        action->setChecked(settings.indentation() == choice.value);
        // Kept as an int for the changed handler below, which finds the action to check by
        // comparing it with the setting.
        action->setData(int(choice.value));
        group->addAction(action);
        // triggered, unlike toggled, does not fire on setChecked(), so refreshing the marks writes
        // nothing. The value is copied into the handler, which runs long after the loop.
        QObject::connect(action, &QAction::triggered, &settings,
                         [&settings, value = choice.value] { settings.setIndentation(value); });
    }
    QAction *sortKeys = menu->addAction(QStringLiteral("Sort keys"));
    sortKeys->setToolTip(QStringLiteral("Members of JSON output objects in the order of their names"));
    sortKeys->setCheckable(true);
    sortKeys->setChecked(settings.sortKeys());
    QObject::connect(sortKeys, &QAction::toggled, &settings, &Settings::setSortKeys);

    // The menu shows the preferences as they are, however they were changed.
    QObject::connect(&settings, &Settings::changed, menu, [=, &settings](Settings::Key key) {
        if (key == Settings::Key::wordWrap)
            wrap->setChecked(settings.wordWrap());
        else if (key == Settings::Key::sortKeys)
            sortKeys->setChecked(settings.sortKeys());
        else if (key == Settings::Key::indentation) {
            for (QAction *action : group->actions())
                action->setChecked(action->data().toInt() == int(settings.indentation()));
        } else if (key == Settings::Key::zoomSteps) {
            // At the upper limit only "Zoom out" stays enabled, at the lower only "Zoom in"; a
            // disabled action's keys do nothing either.
            zoomIn->setEnabled(settings.zoomSteps() < Settings::kMaxZoomSteps);
            zoomOut->setEnabled(settings.zoomSteps() > Settings::kMinZoomSteps);
        }
    });
    button->setMenu(menu);
    return button;
}
