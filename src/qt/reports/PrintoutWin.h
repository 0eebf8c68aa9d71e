// "SUMMARY": the summary window. It shows one page of the chosen report, regenerated from the
// image on every paint, pages through the reports, prints them, previews the print and
// exports it as PDF, with the codes masked when the user asks.
#pragma once

#include <QMainWindow>
#include <memory>

#include "database/ConfigImage.h"
#include "platform/FileChooser.h"
#include "platform/FileStore.h"
#include "reports/SummaryWinBehaviour.h"

class QAction;
class QPrinter;
class QScrollArea;

namespace vyl::qt {

class SummaryPageView;

class PrintoutWin : public QMainWindow {
    Q_OBJECT
  public:
    // Menu command ids.
    enum Command {
        Exit = 5024,
        Print = 5047,
        Setup = 5048,
        Hardware = 5028,
        General = 5030,
        Groups = 5029,
        Points = 5031,
        Directories = 5036,
        All = 5032,
        Warnings = 5033,
        NextPage = 5034,
        LastPage = 5035,
        // Beyond the original menu.
        Preview = 5049,
        ExportPdf = 5050,
        // Shows, prints and exports the access code, control code and TAP password as ****.
        MaskCodes = 5051,
    };

    PrintoutWin(const ConfigImage& image, FileChooser& chooser, QWidget* parent = nullptr);
    ~PrintoutWin() override;

    reports::SummaryWinBehaviour& behaviour() { return behaviour_; }
    // Where exported PDF files are written (the real disk unless set).
    void setFileStore(FileStore& files) { files_ = &files; }
    QAction* action(Command id) const;
    SummaryPageView* view() const { return view_; }
    QScrollArea* scrollArea() const { return scroll_; }

    void runCommand(Command id);
    // Shows page 1 of a report, as its menu command does.
    void selectReport(reports::SummaryMode mode);
    // Writes the pages of the shown report to a PDF file; false when it could not be written.
    bool exportPdf(const QString& fileName);
    // Shows the window and returns when the user has closed it.
    void runModal();

  signals:
    void closed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    // After a new page or report: the view from the top, the menu states, the keys here.
    void pageChanged();
    void refreshActions();
    void print();
    void setup();
    void preview();
    void choosePdf();
    void scrollLines(int lines);
    QPrinter& printer();

    const ConfigImage& image_;
    FileChooser& chooser_;
    DiskFileStore disk_;
    FileStore* files_ = &disk_;
    reports::SummaryWinBehaviour behaviour_;
    std::unique_ptr<QPrinter> printer_;
    QScrollArea* scroll_;
    SummaryPageView* view_;
};

// The page itself, drawn through the core generators in the fixed-pitch font.
class SummaryPageView : public QWidget {
    Q_OBJECT
  public:
    SummaryPageView(reports::SummaryWinBehaviour& behaviour, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Pixels per logical unit on the screen: the screen font is 10 units high.
    double scale() const;
    int linePixels() const;
    // The text of the last painted page, as vylctl prints it.
    const std::vector<std::string>& shownLines() const { return shown_; }

  signals:
    void painted();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    reports::SummaryWinBehaviour& behaviour_;
    QFont font_;
    std::vector<std::string> shown_;
};

}  // namespace vyl::qt
