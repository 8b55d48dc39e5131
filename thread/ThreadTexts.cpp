#include "thread/ThreadTexts.h"

const char* const PriorityRefusedText = "Система не дала рабочему потоку нужный приоритет";
const char* const NoUiThreadText = "Нет потока окна, которому передать шаг";
const char* const WindowClosedText = "Окно закрыто.";
const char* const QueueFullText = "Очередь сообщений окна переполнена.";
