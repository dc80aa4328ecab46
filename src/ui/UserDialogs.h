#pragma once
// The one way the tool talks to the technician in modal boxes: messages, confirmations, file
// dialogs and the beep. The window owns a Qt implementation; tests answer through a scripted one,
// so no code that a test reaches ever blocks in a dialog of its own.

#include <QString>

#include <optional>

namespace vorn::ui {

// What a file dialog shows and proposes. Paths use '/' as separator.
struct FileDialogOptions {
    QString title;
    QString directory;         // folder the dialog opens in
    QString filter;            // name filter, e.g. "*.cfg"
    QString proposedName;      // file name (or path) filled in when the dialog opens
    QString defaultSuffix;     // appended to a name typed without extension; empty for none
    bool confirmOverwrite = false;  // save dialog: ask before replacing an existing file
    bool mustExist = false;         // open dialog: refuse a name that names no file
};

// The technician's answer when the window is closed with changes the unit does not hold or has not
// stored.
enum class CloseChoice {
    SendAndStore,         // "Odeslat a uložit do EEPROM": the block to the unit, then RAM->EEPROM
    CloseWithoutSending,  // "Zavřít bez odeslání"
    Back,                 // "Zpět": the window stays open (also Escape and the box's close button)
};

// A vehicle's details as the form shows them (store::VehicleDetails on the other side).
struct VehicleForm {
    QString registration;  // SPZ
    QString makeModel;
    QString vin;
    QString customer;
    QString phone;
    QString notes;
    bool registrationFixed = false;  // an existing vehicle: its registration names its folder
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A plain message box: the text, the caption, one OK button, no icon.
    virtual void information(const QString& caption, const QString& text) = 0;
    // The error box: the text, the caption, an error icon and OK.
    virtual void error(const QString& caption, const QString& text) = 0;
    // A confirmation: Yes and No, the question icon, No as the default button. True for Yes.
    [[nodiscard]] virtual bool question(const QString& caption, const QString& text) = 0;
    // The question on closing with changes: "Odeslat a uložit do EEPROM", "Zavřít bez odeslání"
    // and "Zpět", the question icon, "Zpět" as the default button and for Escape.
    [[nodiscard]] virtual CloseChoice closeWithChanges(const QString& caption, const QString& text) = 0;
    // The chosen file's full path, or nothing when the technician cancels.
    [[nodiscard]] virtual std::optional<QString> openFileName(const FileDialogOptions& options) = 0;
    [[nodiscard]] virtual std::optional<QString> saveFileName(const FileDialogOptions& options) = 0;
    // The system's default beep.
    virtual void beep() = 0;
    // The form of a vehicle's details, filled with `form`; the details as confirmed, or nothing
    // when the technician cancels. Without a form of its own a stand-in cancels.
    [[nodiscard]] virtual std::optional<VehicleForm> editVehicle(const QString& caption, const VehicleForm& form)
    {
        (void)caption;
        (void)form;
        return std::nullopt;
    }
    // Opens a document (a PDF report) in the system's viewer; false when the system has none for
    // it. A stand-in opens nothing and says so.
    [[nodiscard]] virtual bool openDocument(const QString& path)
    {
        (void)path;
        return false;
    }
};

}  // namespace vorn::ui
