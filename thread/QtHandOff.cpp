#include "thread/QtHandOff.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <memory>

#include "thread/HandOff.h"

namespace {

// The object on the UI thread that the wake-ups are posted to. A child of the application;
// deleting it closes its hand-off first, so no worker posts to it afterwards.
QObject* Receiver = nullptr;

}  // namespace

void InstallUiHandOff() {
  if (const auto previous = InstalledHandOff()) {
    previous->Close();
  }
  delete Receiver;
  Receiver = new QObject(QCoreApplication::instance());

  // The wake-up is a queued call, so it is delivered by any event loop of the UI thread,
  // modal ones included. Several wake-ups for one pass cost only empty passes.
  auto target = std::make_shared<std::weak_ptr<HandOff>>();
  auto handOff = std::make_shared<HandOff>([receiver = Receiver, target] {
    QMetaObject::invokeMethod(
        receiver,
        [target] {
          if (const auto current = target->lock()) {
            current->RunPending();
          }
        },
        Qt::QueuedConnection);
  });
  *target = handOff;
  // Wake-ups are made under the hand-off's lock and only while it is open, so once Close()
  // has returned no worker is posting to the receiver.
  QObject::connect(Receiver, &QObject::destroyed, [handOff] {
    handOff->Close();
    Receiver = nullptr;
  });
  InstallHandOff(handOff);
}

void CloseHandOff() {
  if (const auto handOff = InstalledHandOff()) {
    handOff->Close();
  }
  delete Receiver;
}
