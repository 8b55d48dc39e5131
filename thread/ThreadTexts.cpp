/*
 * Russian wording for errors raised by the worker threads and their hand-off.
 */
#include "thread/ThreadTexts.h"

const char* const PriorityRefusedText = "Система не разрешила задать приоритет потока";
const char* const NoUiThreadText = "Окно программы не отвечает";
const char* const WindowClosedText = "Окно закрыто";
// Thrown when PostMessageW fails; RunLast swallows it and keeps waiting.
const char* const QueueFullText = "Окно программы не успевает обработать сообщения";
