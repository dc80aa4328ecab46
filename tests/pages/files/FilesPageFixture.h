#pragma once

// What both test files of the Servis page share: the window's texts they look for, and the real
// window with the page's controller over a configuration folder of its own.

#include "model/ConfigDocument.h"
#include "pages/Pages.h"
#include "pages/files/FilesController.h"
#include "store/ConfigFileStore.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vorn::testing::files {

inline const QString kTitleStart = QStringLiteral("Tester VornSim 2.0   -->  ");
inline const QString kCannotOpen = QStringLiteral("Konfigurační soubor nelze otevřít!");
inline const QString kCannotWrite = QStringLiteral("Konfigurační soubor nelze uložit!");

// The window with its pages, the Servis page's controller, and its folder "data" in a temporary
// folder; `writer`, when set, stands in for the store's write step.
class FilesPageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.filePath(QStringLiteral("data"));
        store = std::make_unique<store::ConfigFileStore>(folder, [this](QIODevice& out, QByteArrayView bytes) {
            return writer ? writer(out, bytes) : store::writeToDevice(out, bytes);
        });
        form.setDialogs(&dialogs);
        files = std::make_unique<pages::FilesController>(
            *views.files, pages::PageContext{document, engine, form, clock, clock}, *store);
        ASSERT_TRUE(files->attachFolder());
        files->showTitle();
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    QString folder;
    store::WriteStep writer;
    std::unique_ptr<store::ConfigFileStore> store;
    model::ConfigDocument document;
    // The page never talks to the unit; its context has an engine all the same.
    ManualClock clock;
    FakePort port{clock};
    link::LinkEngine engine{port, clock};
    ui::MainWindow form;
    pages::PageViews views = pages::addPages(form);
    ScriptedDialogs dialogs;
    std::unique_ptr<pages::FilesController> files;
};

}  // namespace vorn::testing::files
