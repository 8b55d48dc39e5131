#pragma once

// The player's words for a failure of the network or of a server's answer, chosen by the error
// code alone: Asio's and Beast's enums carry each system's own numbers (errno, WSAE*), so one
// comparison serves both systems, and no library's English text is ever looked at.

#include <string>

#include <boost/system/error_code.hpp>

enum class NetworkFault {
  Other,                // no kind of its own: worded by its code (NetworkErrorText)
  Refused,              // nobody listens on the port
  Reset,                // the connection was reset or aborted
  TimedOut,             // the server did not answer in time
  Unreachable,          // no route to the network or the host
  NameNotFound,         // the host name does not exist
  NoIpv4Address,        // the name exists, without an IPv4 address
  NameServerSilent,     // the name server gave no answer
  ClosedEarly,          // the answer was cut short
  ClosedWithoutAnswer,  // the server closed the connection before answering
  TooLarge,             // a header or line longer than a client takes
  NotHttp,              // the status line is not HTTP's
  BadHeader,            // a malformed header field
  BadChunk,             // a broken chunked encoding
};

NetworkFault ClassifyNetworkError(const boost::system::error_code& ec);

// The reason a player reads for a network error: the kind's words, the system's classifier
// (platform::SystemErrorText) for any other error of the system, and the code's category and
// number for the rest.
std::string NetworkErrorText(const boost::system::error_code& ec);
