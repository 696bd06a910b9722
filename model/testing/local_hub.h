// A stand-in for the Hugging Face hub on 127.0.0.1, for the download tests:
// the model card API, /resolve/ with the hub's headers (large files answer
// with a redirect carrying X-Linked-Etag and X-Linked-Size, as the hub's do),
// byte ranges, and on request a connection cut in the middle of a body. It
// serves one connection at a time on a thread of its own and stops with the
// object.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace model {

// The test's thread fills in models and reads the request log while the serving thread answers, so
// mutex_ guards models_, cut_after_ and requests_. The listener and port are set before that
// thread starts and stay unchanged until it has been joined, so they need no lock.
class LocalHub {
 public:
  struct File {
    std::string content;
    // Also the file's key under /cdn/: of two files with the same etag, the first in map order is
    // served.
    std::string etag;  // what the hub reports; the tests may make it wrong
    bool lfs = false;  // served through a redirect with X-Linked-* headers
  };
  struct Model {
    std::string commit;
    std::string licence;
    std::map<std::string, File> files;
  };

  LocalHub() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, which getsockname reads back below for endpoint().
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // Started last, since Serve polls the listener at once.
    thread_ = std::thread([this] { Serve(); });
  }

  ~LocalHub() {
    // The order matters: Serve must have left its loop before the descriptor it polls is closed.
    // An idle server notices the flag within one 50 ms poll; a request in progress is finished
    // first.
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The name is what stands in the URL before /resolve/, such as "owner/name"; adding it again
  // replaces the model.
  void AddModel(const std::string& name, Model model) {
    std::lock_guard lock(mutex_);
    models_[name] = std::move(model);
  }
  // The next body of a file's bytes stops after this many and the connection
  // closes, as a dropped network does.
  void CutNextBodyAfter(size_t bytes) {
    std::lock_guard lock(mutex_);
    // Works once: ServeBytes sets it back to 0, which means no cut.
    cut_after_ = bytes;
  }
  // "METHOD PATH" of every request so far, with " RANGE" when it had one.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd poller{listener_, POLLIN, 0};
      // The timeout brings the loop back to stop_ even when no client connects.
      if (::poll(&poller, 1, 50) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      Handle(client);
      ::close(client);
    }
  }

  static void Send(int client, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
      // hung up into an error return; the default SIGPIPE would end the test process.
      const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  // The length is passed apart from the body because the two can differ: a HEAD reply announces a
  // size but sends no body, and a cut body still announces its full size.
  static void Reply(int client, int status, const std::string& reason,
                    const std::vector<std::string>& headers, const std::string& body, bool head,
                    size_t length) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const std::string& h : headers) text += h + "\r\n";
    text += "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    if (!head) text += body;
    Send(client, text);
  }

  void Handle(int client) {
    std::string request;
    char buffer[4096];
    // Reads up to the blank line that ends the headers. A client silent for 2 seconds, or one that
    // closes early, gets no reply and is not logged.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd poller{client, POLLIN, 0};
      if (::poll(&poller, 1, 2000) <= 0) return;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    std::istringstream lines(request);
    std::string method;
    std::string path;
    lines >> method >> path;
    std::string line;
    std::string range;
    while (std::getline(lines, line)) {
      if (line.size() > 6 && (line.starts_with("Range:") || line.starts_with("range:"))) {
        // Keeps the value from "bytes=" on, so "Range: bytes=100-" is logged and parsed as
        // "bytes=100-".
        range = line.substr(line.find("bytes="));
        while (!range.empty() && (range.back() == '\r' || range.back() == ' ')) range.pop_back();
      }
    }
    // Held until the reply has been sent, which lets ServeBytes change cut_after_ without locking
    // again; AddModel and Requests wait meanwhile.
    std::lock_guard lock(mutex_);
    requests_.push_back(method + " " + path + (range.empty() ? "" : " " + range));
    const bool head = method == "HEAD";

    if (path.starts_with("/api/models/")) {
      // 12 is the length of "/api/models/". From "/api/models/a/b/revision/main" the rest is
      // "a/b/revision/main" and the model "a/b"; the revision itself is not compared with the
      // commit.
      const std::string rest = path.substr(12);
      const size_t at = rest.find("/revision/");
      const auto it = models_.find(rest.substr(0, at));
      if (at == std::string::npos || it == models_.end()) {
        Reply(client, 404, "Not Found", {}, "", head, 0);
        return;
      }
      nlohmann::json card;
      card["id"] = it->first;
      card["sha"] = it->second.commit;
      card["cardData"]["license"] = it->second.licence;
      card["siblings"] = nlohmann::json::array();
      for (const auto& [name, file] : it->second.files) {
        card["siblings"].push_back({{"rfilename", name}});
      }
      const std::string body = card.dump();
      Reply(client, 200, "OK", {"Content-Type: application/json"}, body, head, body.size());
      return;
    }
    if (path.starts_with("/cdn/")) {
      const std::string etag = path.substr(5);
      for (const auto& [name, model] : models_) {
        for (const auto& [file_name, file] : model.files) {
          if (file.etag == etag) {
            ServeBytes(client, file.content, range, head, {});
            return;
          }
        }
      }
      Reply(client, 404, "Not Found", {}, "", head, 0);
      return;
    }
    // "/a/b/resolve/main/x/y.json" splits into model "a/b" and, after the 9 characters of
    // "/resolve/", "main/x/y.json". Only the first slash there ends the revision, so file names
    // may hold slashes.
    const size_t resolve = path.find("/resolve/");
    if (resolve != std::string::npos) {
      const auto model = models_.find(path.substr(1, resolve - 1));
      const std::string rest = path.substr(resolve + 9);
      const size_t slash = rest.find('/');
      if (model != models_.end() && slash != std::string::npos) {
        const auto file = model->second.files.find(rest.substr(slash + 1));
        if (file != model->second.files.end()) {
          const std::string commit = "X-Repo-Commit: " + model->second.commit;
          if (file->second.lfs) {
            // The location is relative, so the client comes back to this server and the /cdn/
            // branch above sends the bytes.
            Reply(client, 302, "Found",
                  {commit, "X-Linked-Etag: \"" + file->second.etag + "\"",
                   "X-Linked-Size: " + std::to_string(file->second.content.size()),
                   "Location: /cdn/" + file->second.etag},
                  "", head, 0);
          } else {
            ServeBytes(client, file->second.content, range, head,
                       {commit, "ETag: \"" + file->second.etag + "\""});
          }
          return;
        }
      }
    }
    Reply(client, 404, "Not Found", {}, "", head, 0);
  }

  // Serves from the range's start to the end of the content. For 250 bytes and "bytes=100-" it
  // sends 150 bytes with "Content-Range: bytes 100-249/250" and status 206.
  void ServeBytes(int client, const std::string& content, const std::string& range, bool head,
                  std::vector<std::string> headers) {
    size_t from = 0;
    int status = 200;
    if (!range.empty()) {
      // Skips the 6 characters of "bytes="; stoul stops at the dash.
      from = std::stoul(range.substr(6));
      status = 206;
      headers.push_back("Content-Range: bytes " + std::to_string(from) + "-" +
                        std::to_string(content.size() - 1) + "/" + std::to_string(content.size()));
    }
    headers.push_back("Accept-Ranges: bytes");
    std::string body = content.substr(from);
    // Taken before the cut, so the client sees fewer bytes arrive than Content-Length promised.
    const size_t length = body.size();
    // A HEAD request or a body no longer than the limit leaves the cut waiting for a later body.
    if (!head && cut_after_ > 0 && cut_after_ < body.size()) {
      body.resize(cut_after_);
      cut_after_ = 0;
    }
    Reply(client, status, status == 200 ? "OK" : "Partial Content", headers, body, head, length);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Model> models_;
  size_t cut_after_ = 0;
  std::vector<std::string> requests_;
};

}  // namespace model
