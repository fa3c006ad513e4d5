#include "tools/bench/messageboxcloser.h"

#include "shell/skin/messages.h"

#include <QMessageBox>

namespace risala::bench {

MessageBoxCloser::MessageBoxCloser()
    : m_before(answerMessageBoxesWith([this](QMessageBox &box) {
          ++m_closed;
          box.accept();
      }))
{
}

MessageBoxCloser::~MessageBoxCloser()
{
    answerMessageBoxesWith(m_before);
}

} // namespace risala::bench
