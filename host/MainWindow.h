#pragma once

#include "toolkit/ViewController.h"

#include <QMainWindow>

namespace mixwell::host
{
/** The program's main window. Its content is the toolkit's view controller, which loads the
    UI library; the window stays hidden until the UI shows it. Main thread. */
class MainWindow : public QMainWindow
{
public:
    /** Sets up the content (see awakeFromNib); the loader starts the UI library. */
    explicit MainWindow (toolkit::AppLoader loader = toolkit::loadUiLibrary);

    toolkit::ViewController& viewController() { return *content; }

    void setVisible (bool visible) override;

private:
    void awakeFromNib (toolkit::AppLoader loader);

    toolkit::ViewController* content = nullptr;
};
} // namespace mixwell::host
