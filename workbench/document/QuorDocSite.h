// What a workbench document needs of the program around it: the calculator binding, the
// application's settings, the catalogue, the frames and views, the tools managers and the user's
// answers. The program hands its site to every document it makes (QuorFrameAdapter); a test hands its
// own. Every method but the catalogue check has a default that does the least the document needs, as
// said beside it, so a test overrides only what it watches. The document file asks its document's
// site for the views, the close-up windows, the tool sections and the older products' importers.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <string>
#include <vector>

class QuorDoc;

class QuorDocSite {
public:
    // The answers of the question whether to save changes.
    enum SaveAnswer { answerYes = 6, answerNo = 7, answerCancel = 2 };
    // The tools managers' sections of the document file, in their order, and the acquisition state
    // (which the per-user configuration file holds as well).
    enum FileSection { emsToolsSection, comToolsSection, miscToolsSection, acquisitionState };

    virtual ~QuorDocSite() = default;

    // The one check of what a document may create: whether the equipment catalogue holds the ProgID.
    virtual bool IsCatalogued(const std::string& progId) = 0;

    // Calculator binding: the whole top-level list after every change of it, and the pause around
    // state queries and file access. Default: no calculator.
    virtual void SetComponents(const std::vector<KxCOMObject>&) {}
    virtual void PauseCalculator() {}
    virtual void ResumeCalculator() {}

    // Application: the "Units" setting, the language letter (its character code) and the mains index
    // handed to components. Default: 0, '0', 0.
    virtual int GetUnits() { return 0; }
    virtual int GetLanguageLetter() { return '0'; }
    virtual int GetACNetwork() { return 0; }
    // The undo manager could not be bound: the application's undo-enabled flag goes off.
    virtual void DisableUndo() {}
    // The document was made, with its undo manager: the next child frame opens at the top-left corner
    // and is no close-up window, and the document becomes the application's current one. Default:
    // nothing.
    virtual void DocumentCreated(QuorDoc&) {}
    // The document goes: the next child frame is placed afresh. Default: nothing.
    virtual void DocumentDestroyed(QuorDoc&) {}

    // Catalogue: sets the available flag of the first catalogue entry of progId unless its type
    // allows several instances, and repaints the equipment tree. Default: nothing.
    virtual void MarkCatalogueEntry(const std::string&, int) {}

    // Frames and views. Default: nothing, and no view counted.
    virtual void UpdateAllViews(QuorDoc&) {}
    virtual void RedrawCloseUpWindows() {}
    // Close-up windows of the component (all of them for an empty proxy), the views showing it, and
    // every view's hold on it as its context component.
    virtual void CloseComponentViews(QuorDoc&, const KxCOMObject&) {}
    // Destroys the frame windows of all views of the document except the first.
    virtual void DestroyExtraViews(QuorDoc&) {}
    // The main frame's mouse mode back to Select.
    virtual void ResetMode() {}
    // Views of the document of window kind 0 (workbench) or 1 (close-up).
    virtual int CountWorkbenchViews(QuorDoc&) { return 0; }
    // The document was closed and emptied: its frames go, and its owner may delete it.
    virtual void DocumentClosed(QuorDoc&) {}
    // A save of the document ended, its file whole and in place when saved is true: what the sections
    // had to tell is told now, not while the file is still being written. Default: nothing.
    virtual void SaveEnded(QuorDoc&, bool) {}

    // The document's views in the file, in order; StoreView writes the state of view index with its
    // rendering context current. Default: the document has no view.
    virtual int GetViewCount(QuorDoc&) { return 0; }
    virtual void StoreView(QuorDoc&, int, pf::Archive&) {}
    // The first view reads its state and becomes the active view of its frame; LoadNextView opens
    // another window on the document from the view read last, which reads its state. False when no
    // window can take the state. Default: no window.
    virtual bool LoadFirstView(QuorDoc&, pf::Archive&) { return false; }
    virtual bool LoadNextView(QuorDoc&, pf::Archive&) { return false; }
    // After loading: views showing one component (kinds 2 and 3) find it again by their index path
    // and lose the maximize box. Default: nothing.
    virtual void RestoreWindowComponents(QuorDoc&) {}
    // The main frame's close-up windows. Default: an empty list is written, and only an empty list
    // can be read.
    virtual void SerializeCloseUpWindows(pf::Archive& archive);

    // Tools managers: close every running tool; the data table vetoes closing; unsaved changes of the
    // Ems or the Com tools. Default: nothing, no veto, no changes.
    virtual void CloseAllTools() {}
    virtual bool IsDataTableBusy() { return false; }
    virtual bool ToolsModified() { return false; }
    // One section at the file's position, leaving the position after it; nonzero on success.
    // Default: an empty section is written, and a section read is checked and skipped (its failure
    // only makes the result zero, as a manager's would).
    virtual BOOL SerializeSection(FileSection section, pf::File& file, int loading,
                                  const std::string& tempFolder);

    // User interface. Default: nothing is shown, the answer is Cancel and no path is chosen.
    virtual void ShowWarning(const std::string&) {}
    // An error box with the stop icon and an OK button.
    virtual void ShowError(const std::string&) {}
    virtual SaveAnswer AskSaveChanges(const std::string&) { return answerCancel; }
    // A save over the file at path, which the bench was read from or last written to and which has
    // changed on disk since (another program saved it): whether to replace it. Only Yes does.
    virtual SaveAnswer AskReplaceChanged(const std::string&) { return answerCancel; }
    // A save could not write where it would: question says why and asks whether to save the bench
    // under another name. Only Yes does.
    virtual SaveAnswer AskSaveElsewhere(const std::string&) { return answerNo; }
    // filter is "name|*ext||"; true with path set when the user chose one.
    virtual bool ChooseSavePath(const std::string&, const std::string&, const std::string&, std::string&) {
        return false;
    }
    // The application's default folder. Default: none.
    virtual std::string GetDefaultFolder() { return std::string(); }
};

// The calculator paused for a scope and resumed on every way out. A failing resume is dropped: it
// runs in a destructor.
class QuorCalculatorPause {
public:
    explicit QuorCalculatorPause(QuorDocSite& site) : m_site(site) { m_site.PauseCalculator(); }
    ~QuorCalculatorPause();
    QuorCalculatorPause(const QuorCalculatorPause&) = delete;
    QuorCalculatorPause& operator=(const QuorCalculatorPause&) = delete;

private:
    QuorDocSite& m_site;
};
