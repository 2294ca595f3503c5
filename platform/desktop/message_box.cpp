/*
 * Sends each message to a replaceable hook or, without one, to a modal box that blocks until
 * closed. ShowFailure goes through ShowMessage, so the hook and the report on standard error cover
 * failures too.
 */
#include "platform/desktop/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace {
MessageHook& Hook() {
    static MessageHook hook;
    return hook;
}
}  // namespace

MessageHook SetMessageHook(MessageHook hook) {
    MessageHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

void ShowMessage(QWidget* parent, const QString& text) {
    // For tests of the real program, where a box's text cannot be read off the screen.
    static const bool report = qEnvironmentVariableIsSet("DRIFTMERE_REPORT_MESSAGES");
    if (report) {
        std::fprintf(stderr, "driftmere: message: %s\n", text.toUtf8().constData());
        // Flushed here so that the text is out before the hook runs or the box blocks.
        std::fflush(stderr);
    }
    if (Hook()) {
        Hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("driftmereMessage"));
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Escape then closes the box through its one button.
    box.setEscapeButton(ok);
    box.exec();
}

void ShowFailure(QWidget* parent, const QString& description) {
    ShowMessage(parent, QStringLiteral("错误：") + description);
}
