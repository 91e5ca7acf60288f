#pragma once

// Integers and amounts of money in Russian words: the grammatical gender of the counted
// thing is chosen by the caller, the numbers go up to 999 trillions.

#include "QorInWords.h"

#include <QObject>
#include <QString>
#include <QVariant>

/// The plural form of a noun after Value, from its decimal digits: 0 for 1, 21, 101 ...;
/// 1 for 2-4, 22-24 ...; 2 for 0, 5-20, 25-30, 111-114 ...
int PluralForm(qint64 Value);

/// Value from 0 to 999 in words (0 gives the empty text). Throws std::out_of_range
/// ("IntInWords0_999: значение вне допустимых границ") for any other value.
QString IntInWords0_999(TGender Gender, qint64 Value);

/// Value in words up to 999 999 999 999 999; 0 gives "ноль". A zero group of three digits
/// between others leaves two blanks ("один миллион  пять"). Throws std::out_of_range
/// ("IntInWords: значение больше 999 триллионов") from 10^15 on, and for a negative Value
/// (callers pass the absolute amount).
QString IntInWords(TGender Gender, qint64 Value);

/// An amount of money in words with the currency and cent words in their plural forms:
/// «Сто двадцать три рубля 45 копеек». Setting Value or any other property recomputes
/// InWords at once. An empty (null) Value gives the empty text.
class TQorCurrToWord : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Cent1 READ Cent1 WRITE SetCent1)
    Q_PROPERTY(QString Cent2_4 READ Cent2_4 WRITE SetCent2_4)
    Q_PROPERTY(QString Cent5_20 READ Cent5_20 WRITE SetCent5_20)
    Q_PROPERTY(TGender CentGender READ CentGender WRITE SetCentGender)
    Q_PROPERTY(bool CentsInWords READ CentsInWords WRITE SetCentsInWords)
    Q_PROPERTY(QString Curr1 READ Curr1 WRITE SetCurr1)
    Q_PROPERTY(QString Curr2_4 READ Curr2_4 WRITE SetCurr2_4)
    Q_PROPERTY(QString Curr5_20 READ Curr5_20 WRITE SetCurr5_20)
    Q_PROPERTY(TGender CurrGender READ CurrGender WRITE SetCurrGender)
    Q_PROPERTY(bool UseCents READ UseCents WRITE SetUseCents)
    Q_PROPERTY(bool UseFinalPoint READ UseFinalPoint WRITE SetUseFinalPoint)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)
    Q_PROPERTY(QString InWords READ InWords)

public:
    explicit TQorCurrToWord(QObject* parent = nullptr);

    QString Cent1() const { return m_cent1; }
    QString Cent2_4() const { return m_cent2_4; }
    QString Cent5_20() const { return m_cent5_20; }
    TGender CentGender() const { return m_centGender; }
    bool CentsInWords() const { return m_centsInWords; }
    QString Curr1() const { return m_curr1; }
    QString Curr2_4() const { return m_curr2_4; }
    QString Curr5_20() const { return m_curr5_20; }
    TGender CurrGender() const { return m_currGender; }
    bool UseCents() const { return m_useCents; }
    bool UseFinalPoint() const { return m_useFinalPoint; }
    /// The stored amount: the absolute value of what was set (see Negative()), as a
    /// qor::Money in whole kopecks; null while no amount is set.
    QVariant Value() const { return m_value; }
    /// The text for the current Value and settings.
    QString InWords() const { return m_inWords; }
    /// True when the Value last set was below zero.
    bool Negative() const { return m_negative; }

    void SetCent1(const QString& s);
    void SetCent2_4(const QString& s);
    void SetCent5_20(const QString& s);
    void SetCentGender(TGender g);
    void SetCentsInWords(bool on);
    void SetCurr1(const QString& s);
    void SetCurr2_4(const QString& s);
    void SetCurr5_20(const QString& s);
    void SetCurrGender(TGender g);
    void SetUseCents(bool on);
    void SetUseFinalPoint(bool on);
    /// Accepts amounts, numbers and numeric text ("12.5" or "12,5"), brought to whole kopecks
    /// by the amounts' rule (half away from zero); null clears the amount.
    /// Throws std::invalid_argument for text that is no number and std::out_of_range
    /// (the IntInWords message) for an amount of 10^15 or more; then nothing changes.
    void SetValue(const QVariant& v);

private:
    QString compute(const QVariant& value, bool negative) const;
    void recompute();

    QString m_cent1;
    QString m_cent2_4;
    QString m_cent5_20;
    TGender m_centGender = gFeminine;
    bool m_centsInWords = false;
    QString m_curr1;
    QString m_curr2_4;
    QString m_curr5_20;
    TGender m_currGender = gMasculine;
    bool m_useCents = true;
    bool m_useFinalPoint = false;
    QVariant m_value;
    bool m_negative = false;
    QString m_inWords;
};
