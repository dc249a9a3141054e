// Printing the current page: the cropped SVG goes into the print sheet, a hidden element that
// only the print style sheet (print.css) shows, the print page style asks for the sheet's
// orientation, and then the web view prints (inside the desktop program, WebKitGTK opens the
// system print dialog for window.print()).

import type { EditorStore } from '../app/store';
import { failureText } from './page_export';
import './print.css';

export const PRINT_FAILED = 'Could not print.';
export const PRINT_SHEET_ID = 'print-sheet';
export const PRINT_PAGE_STYLE_ID = 'print-page-style';

// Only the shapes that print, with 40 units around them.
const PRINT_PADDING = 40;

// Both elements are made on first use and kept, so printing again reuses them.
function printPageStyle(): HTMLStyleElement {
  const found = document.getElementById(PRINT_PAGE_STYLE_ID);
  if (found instanceof HTMLStyleElement) return found;
  const style = document.createElement('style');
  style.id = PRINT_PAGE_STYLE_ID;
  document.head.appendChild(style);
  return style;
}

function printSheet(): HTMLElement {
  const found = document.getElementById(PRINT_SHEET_ID);
  if (found) return found;
  const sheet = document.createElement('div');
  sheet.id = PRINT_SHEET_ID;
  sheet.setAttribute('aria-hidden', 'true');
  document.body.appendChild(sheet);
  return sheet;
}

const nextFrame = () => new Promise<void>((done) => requestAnimationFrame(() => done()));

export async function printPage(store: EditorStore): Promise<void> {
  try {
    const prepared = store.core.preparePrint(store.editor.pageSvg(PRINT_PADDING, true));
    printPageStyle().textContent = prepared.pageRule;
    const sheet = printSheet();
    sheet.dataset.orientation = prepared.orientation;
    sheet.innerHTML = prepared.sheetSvg;
    // Two frames: the sheet is laid out before the print takes its picture of the page.
    await nextFrame();
    await nextFrame();
    window.print();
  } catch (e) {
    store.setStatus(failureText(e) ?? PRINT_FAILED);
  }
}
