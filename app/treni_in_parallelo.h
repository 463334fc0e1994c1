// The trains of a line worked on several threads at once and handed back in
// their order, for the commands that work on a whole line.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "piattaforma/piattaforma.h"

namespace compattatore {

// `lavoro(i)` for i from 0 to quanti - 1, on `fili` threads, handed back by
// prossimo() in the order of i. A thread starts train i only once fewer than
// `fili` trains before it wait to be handed back, so that what is held at
// once does not grow with the number of trains: the trains being worked and
// at most `fili` results. The destructor stops what has not started and
// waits for what has.
template <class esito>
class treni_in_parallelo {
 public:
  treni_in_parallelo(std::size_t quanti, unsigned fili, std::function<esito(std::size_t)> lavoro)
      : lavoro_(std::move(lavoro)), pronti_(quanti), fili_(fili == 0 ? 1 : fili) {
    for (unsigned k = 0; k < fili_ && k < quanti; ++k)
      fili_lavoro_.push_back(
          piattaforma::filo_di_lavoro([this](std::stop_token fine) { lavora(fine); }));
  }
  ~treni_in_parallelo() {
    for (std::jthread& f : fili_lavoro_) f.request_stop();
    cambiato_.notify_all();
    fili_lavoro_.clear();
  }
  treni_in_parallelo(const treni_in_parallelo&) = delete;
  treni_in_parallelo& operator=(const treni_in_parallelo&) = delete;

  // The next train's result, once it is ready. A train's exception goes on
  // from here.
  esito prossimo() {
    std::unique_lock<std::mutex> chiave(mutex_);
    cambiato_.wait(chiave, [&] { return pronti_[consegnati_].has_value(); });
    pronto p = std::move(*pronti_[consegnati_]);
    pronti_[consegnati_].reset();
    ++consegnati_;
    chiave.unlock();
    cambiato_.notify_all();
    if (p.eccezione) std::rethrow_exception(p.eccezione);
    return std::move(*p.risultato);
  }

 private:
  struct pronto {
    std::optional<esito> risultato;
    std::exception_ptr eccezione;
  };

  void lavora(std::stop_token fine) {
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock<std::mutex> chiave(mutex_);
        cambiato_.wait(chiave, fine, [&] {
          return iniziati_ == pronti_.size() || iniziati_ < consegnati_ + fili_;
        });
        if (fine.stop_requested() || iniziati_ == pronti_.size()) return;
        i = iniziati_++;
      }
      pronto p;
      try {
        p.risultato.emplace(lavoro_(i));
      } catch (...) {
        p.eccezione = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> chiave(mutex_);
        pronti_[i].emplace(std::move(p));
      }
      cambiato_.notify_all();
    }
  }

  std::function<esito(std::size_t)> lavoro_;
  std::mutex mutex_;
  std::condition_variable_any cambiato_;
  std::vector<std::optional<pronto>> pronti_;
  std::size_t iniziati_ = 0;
  std::size_t consegnati_ = 0;
  unsigned fili_;
  std::vector<std::jthread> fili_lavoro_;
};

}  // namespace compattatore
