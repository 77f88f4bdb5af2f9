// The precompiled headers of targets that make QML types or views.
#pragma once
#include "core.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
