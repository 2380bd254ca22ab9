// Drives Qt's line control with seeded series of edits, undos and redos, and
// prints what a user could see after each step: built once from Qt's own
// source and once with our patch, the two must print the same
// (line-edit-undo.sh).
#include "qwidgetlinecontrol_p.h"
#include <QApplication>
#include <QIntValidator>
#include <cstdio>
#include <random>

static void show(const QWidgetLineControl &c, const char *op)
{
    printf("%s|%s|%d|%d|%d|%d|%d|%d\n", op, qPrintable(c.text()), c.cursor(), c.selectionStart(),
           c.selectionEnd(), c.isUndoAvailable(), c.isRedoAvailable(), c.isModified());
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const int seeds = atoi(argv[1]);
    QIntValidator validator(-99999, 99999);
    for (int seed = 0; seed < seeds; ++seed) {
        std::mt19937 random(seed);
        auto below = [&](int n) { return n > 0 ? int(random() % unsigned(n)) : 0; };
        QWidgetLineControl c(QStringLiteral("ab"));
        QObject accessible;
        c.setAccessibleObject(&accessible);
        const int kind = seed % 7;
        if (kind == 4) c.setMaxLength(12);
        if (kind == 5) c.setValidator(&validator);
        if (kind == 6) c.setInputMask(QStringLiteral("999-AAA-xxx;_"));
        printf("seed %d\n", seed);
        for (int step = 0; step < 60; ++step) {
            const int n = c.text().size();
            switch (below(12)) {
            case 0: case 1: {
                QString s;
                const int len = below(3) == 0 ? 1 + below(6) : 1;
                for (int i = 0; i < len; ++i) s += QChar(u"0123 ab-"[below(8)]);
                c.insert(s); show(c, "insert"); break;
            }
            case 2: c.backspace(); show(c, "backspace"); break;
            case 3: c.del(); show(c, "del"); break;
            case 4: { const int a = below(n + 1); c.setSelection(a, below(n + 1) - a); show(c, "select"); break; }
            case 5: c.moveCursor(below(n + 1), below(2)); show(c, "move"); break;
            case 6: c.selectAll(); show(c, "all"); break;
            case 7: case 8: c.undo(); show(c, "undo"); break;
            case 9: c.redo(); show(c, "redo"); break;
            case 10: c.cursorWordForward(below(2)); show(c, "word"); break;
            case 11: c.home(below(2)); show(c, "home"); break;
            }
            // A redo can leave a selection from -1, and what comes next reads
            // outside the text: what it gives is nobody's to compare.
            if (c.hasSelectedText() && c.selectionStart() < 0) {
                printf("selection from -1\n");
                break;
            }
        }
    }
}
