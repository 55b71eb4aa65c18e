#pragma once
// One window at the default size with one entry editor in it, on the given entries file: the
// start the editor's tests share, and the controls they read.

#include <QLineEdit>
#include <QWidget>
#include <QtTest>

#include "app_context.h"
#include "app_state.h"
#include "app_test_support.h"
#include "editor/entry_editor_panel.h"
#include "fake_platform_services.h"
#include "widgets/badge.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"

struct EditorPanelFixture {
    explicit EditorPanelFixture(const QString &entriesFile) : state(entriesFile)
    {
        QTRY_VERIFY(!state.isLoading());
        window.resize(1200, 780);
        panel = new EntryEditorPanel(AppContext{state, platform}, {}, {}, &window);
        panel->resize(window.size());
        window.show();
    }

    // The content of the dialog open over the panel when it is the one named `objectName`.
    QWidget *dialogNamed(const QString &objectName) const
    {
        OverlayDialog *top = OverlayDialog::topmost(panel);
        return top && top->content()->objectName() == objectName ? top->content() : nullptr;
    }
    // The text of the shown badge with the editor role `role`, or an empty text.
    QString badgeText(const QString &role) const
    {
        for (Badge *badge : panel->findChildren<Badge *>())
            if (badge->property("editorRole").toString() == role && badge->isVisibleTo(panel))
                return badge->text();
        return {};
    }
    // The verdict the status area shows: "Valid JSON", an error, or an empty text.
    QString status() const
    {
        const QString valid = badgeText(QStringLiteral("validBadge"));
        return valid.isEmpty() ? badgeText(QStringLiteral("errorBadge")) : valid;
    }
    QString snack() const
    {
        SnackBar *bar = SnackBar::current(panel);
        return bar ? bar->text() : QString();
    }
    QLineEdit *name() const
    {
        return panel->findChild<QLineEdit *>(QStringLiteral("nameField"));
    }

    FakePlatformServices platform;
    AppState state;
    QWidget window;
    EntryEditorPanel *panel = nullptr;
};
