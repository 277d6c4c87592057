#pragma once
// The list of the project's members: a virtual report list view over the logic's rows
// (the list asks for the text of the rows in sight only), a state icon per row, sorting
// by a header click, and the row commands on Enter, a double-click and the context menu.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

#include "window/window_logic.h"

namespace qm::win32 {

class FileList {
 public:
  enum class Column { Name, Kind, Project, Status };

  // `currentChanged` runs when the selection gives the logic another current row.
  FileList(window::WindowLogic& logic, std::function<void()> currentChanged)
      : logic_(logic), currentChanged_(std::move(currentChanged)) {}
  ~FileList();
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  void create(HWND parent, int id, UINT dpi);
  HWND handle() const { return list_; }
  // The icons and column widths for the window's dots per inch.
  void setDpi(UINT dpi);
  // The last column takes the width the others leave.
  void fillWidth();
  // Brings the list up to the logic's rows: all anew, or the rows that changed.
  void refresh();
  // WM_NOTIFY of the list; true when handled, with the answer in `result`.
  bool notify(const NMHDR& header, LRESULT& result);
  // The logic's row shown at a list position, and back; -1 for none.
  int rowAt(int item) const;
  int itemOf(int row) const;
  // The columns shown, in order.
  const std::vector<Column>& columns() const { return columns_; }
  // The text of a cell as the list shows it.
  std::u16string cellText(int row, Column column) const;
  // Open Page, Open Folder, Copy Path for the selected row, at a point of the screen
  // ({-1, -1}: below the row, for the keyboard).
  void contextMenu(POINT at);

 private:
  void setColumns(bool manyProjects);
  void sort();
  void takeSelection();

  window::WindowLogic& logic_;
  std::function<void()> currentChanged_;
  HWND list_ = nullptr;
  HIMAGELIST icons_ = nullptr;
  UINT dpi_ = 96;
  std::vector<Column> columns_;
  std::vector<int> order_;     // list position -> row
  std::vector<int> position_;  // row -> list position
  int sortColumn_ = -1;        // index into columns_; -1: the logic's order
  bool ascending_ = true;
  std::u16string cell_;        // the text handed to the list last
};

}  // namespace qm::win32
